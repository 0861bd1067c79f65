/*
 * Reads and writes the player's switches and passes them to the audio and haptics services. Stored
 * values reach the services through applyStored, while set covers a change made during play. An
 * engine must be current before either is called.
 */
#include "ui/GameSettings.h"

#include "platform/audio/Audio.h"
#include "platform/audio/Haptics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

#include <string>

namespace jf {

const char* GameSettings::key(Setting setting) {
    switch (setting) {
    case Setting::Sound:
        return SOUND_KEY;
    case Setting::Music:
        return MUSIC_KEY;
    case Setting::Vibration:
        return VIBRATION_KEY;
    }
    // Reached only by a value outside the three enumerators.
    return SOUND_KEY;
}

bool GameSettings::isOn(Setting setting) {
    const std::string name = key(setting);
    if (!PlayerPrefs::hasKey(name))
        return true;
    // The kind is checked before getInt, so a wrongly typed value is reported and left in the
    // store as it is.
    const std::string kind = PlayerPrefs::store().kindOf(name);
    if (kind != "int") {
        Log::warning("Preference " + name + " holds a " + kind + ", not 1 or 0; it reads as on");
        return true;
    }
    // Any non-zero number counts as on, so 2 reads the same as 1.
    return PlayerPrefs::getInt(name, 1) != 0;
}

void GameSettings::set(Setting setting, bool on) {
    PlayerPrefs::setInt(key(setting), on ? 1 : 0);
    apply(setting, on);
}

void GameSettings::apply(Setting setting, bool on) {
    Engine& engine = Engine::current();
    switch (setting) {
    case Setting::Sound:
        engine.service<Audio>().setEffectsEnabled(on);
        break;
    case Setting::Music:
        engine.service<Audio>().setMusicEnabled(on);
        break;
    case Setting::Vibration:
        engine.service<Haptics>().setEnabled(on);
        break;
    }
}

void GameSettings::applyStored() {
    for (Setting s : {Setting::Sound, Setting::Music, Setting::Vibration})
        apply(s, isOn(s));
}

} // namespace jf
