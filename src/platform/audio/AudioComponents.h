#pragma once

namespace jf {

// Registers SoundCue and MusicLoop with their editor fields. Runs once per process; later calls do
// nothing.
//   { "type": "SoundCue", "moment": "Click", "sound": "Sounds/UiClick", "volume": 0.7, "pitchJitter": 0.03 }
//   { "type": "MusicLoop", "track": "Sounds/Music" }
void registerAudioComponents();

} // namespace jf
