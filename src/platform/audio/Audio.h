#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/CaptureOutput.h"
#include "platform/audio/SdlMixerOutput.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace jf {

// The game's sound: effects by resource name, one music loop, pause with the app, and master
// switches for effects and music.
//   Audio& audio = Audio::current();
//   audio.play("Sounds/Squish", 0.6f, 1.1f);
//   audio.playMusic("Sounds/Music");
// Until openDevice() or setOutput() the output is silent; sounds are still read and checked, so a
// broken description shows up in every run. A missing or broken description is logged once as an
// error naming the file and the JSON path, and that sound stays silent.
class Audio : public EngineService {
public:
    explicit Audio(Engine& engine);
    ~Audio() override;

    // The audio service of the current engine.
    static Audio& current();

    // Opens the sound card through SDL2_mixer. Without one, logs a single line and stays silent.
    bool openDevice(const SdlMixerOutput::Settings& settings = {});
    template <class T> T& setOutput(std::unique_ptr<T> output) {
        T& ref = *output;
        replaceOutput(std::move(output));
        return ref;
    }
    // Records requests instead of playing them, stamped with the game time (for tests).
    CaptureOutput& capture();
    AudioOutput& output() { return *output_; }

    // Starts an effect at `volume` 0..1 and `pitch` (playback speed, 1 = as written, clamped to
    // 0.25..4). Nothing plays while effects are switched off or the app is paused.
    void play(std::string_view sound, float volume = 1.0f, float pitch = 1.0f);
    void stopEffects();

    // Makes `track` the music loop, cross-fading from the one before over `fadeSeconds`. The
    // choice is kept while music is switched off or the app is paused, and heard once it is back.
    void playMusic(std::string_view track, float volume = 1.0f, float fadeSeconds = 1.0f);
    void setMusicVolume(float volume);
    void stopMusic(float fadeSeconds = 1.0f);
    // The chosen loop (empty when none), whether or not it is heard now.
    const std::string& music() const { return music_; }

    // The app went to the background / came back: everything holds and goes on where it was.
    void pauseAll();
    void resumeAll();
    bool paused() const { return paused_; }

    void setEffectsEnabled(bool enabled);
    bool effectsEnabled() const { return effectsEnabled_; }
    void setMusicEnabled(bool enabled);
    bool musicEnabled() const { return musicEnabled_; }

    SoundBank& bank() { return bank_; }

private:
    void replaceOutput(std::unique_ptr<AudioOutput> output);
    // Brings the output's loop in line with the chosen one (not while paused).
    void syncMusic(float fadeSeconds);
    // Logs a sound's first failure; later ones stay quiet.
    void report(std::string_view sound, const std::exception& e);

    Engine& engine_;
    SoundBank bank_;
    std::unique_ptr<AudioOutput> output_;
    std::string music_;
    float musicVolume_ = 1.0f;
    std::string playing_; // the loop the output is playing
    bool paused_ = false;
    bool effectsEnabled_ = true;
    bool musicEnabled_ = true;
    std::set<std::string, std::less<>> reported_;
};

} // namespace jf
