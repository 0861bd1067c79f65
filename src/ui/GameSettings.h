#pragma once

namespace jf {

enum class Setting { Sound, Music, Vibration };

// The player's switches for sound effects, music and vibration, kept in the preferences as ints
// (1 on, 0 off; missing: on) and applied to the audio and haptics services of the current engine.
class GameSettings {
public:
    static constexpr const char* SOUND_KEY = "SoundOn";
    static constexpr const char* MUSIC_KEY = "MusicOn";
    static constexpr const char* VIBRATION_KEY = "VibrationOn";

    static const char* key(Setting setting);
    // The stored switch; a value that is not a whole number reads as on, with one warning.
    static bool isOn(Setting setting);
    // Stores the switch (written at once, atomically) and applies it.
    static void set(Setting setting, bool on);
    // Makes the services follow the switch without storing it.
    static void apply(Setting setting, bool on);
    // Applies every stored switch (at start).
    static void applyStored();
};

} // namespace jf
