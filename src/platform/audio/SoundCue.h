#pragma once

#include "platform/core/Component.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace jf {

class GameObject;

// One sound moment of its object, declared in the template that owns the moment, so that level
// designers change sounds without code:
//   { "type": "SoundCue", "moment": "Death", "sound": "Sounds/Death", "volume": 0.8, "pitch": 1.0,
//     "pitchJitter": 0.05, "delay": 0 }
// The game code names the moment (SoundCue::playOn(gameObject(), "Death")); an object without a cue
// for it stays silent. Jitter comes from the cue's own counter, never from the game's random
// generators, so sound cannot change how a level plays.
class SoundCue : public Component {
public:
    static void describe(ComponentBuilder<SoundCue>& b);

    std::string moment;       // which moment of the object this cue sounds ("Death", "Click", ...)
    std::string sound;        // resource path of the description ("Sounds/Death")
    float volume = 1.0f;      // 0..1
    float pitch = 1.0f;       // playback speed, 1 = as written
    float pitchJitter = 0.0f; // each play shifts the pitch by up to this share either way (0.05 = 5 %)
    float delay = 0.0f;       // game seconds between the moment and the sound

    // Plays the sound at volume x volumeScale (after the delay, if any).
    void play(float volumeScale);
    void play() { play(1.0f); }
    // The pitch of the next play, jitter included (advances the jitter sequence).
    float nextPitch();

    // The cue of `moment` on `object`, or none.
    static SoundCue* find(const GameObject& object, std::string_view moment);
    // Plays the cue of `moment` on `object`; false when it has none.
    static bool playOn(const GameObject& object, std::string_view moment, float volumeScale = 1.0f);

private:
    void playNow(float volumeScale);

    std::uint64_t plays_ = 0;
};

} // namespace jf
