#pragma once

#include "platform/audio/AudioOutput.h"

#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace jf {

// The sound card through SDL2_mixer: effects on a pool of channels, music on two more that take
// turns so one loop can fade out while the next fades in. Samples are handed to SDL_mixer
// without copying; a clip is kept alive until its channel has finished with it.
class SdlMixerOutput : public AudioOutput {
public:
    struct Settings {
        int effectChannels = 16;
        int bufferSamples = 1024; // per callback: about 23 ms at 44100 Hz
        // SDL's audio driver ("dummy", "disk", ...); empty leaves the choice to SDL and SDL_AUDIODRIVER.
        std::string driver;
    };

    // The opened sound card, or none with `error` saying why.
    static std::unique_ptr<SdlMixerOutput> open(const Settings& settings, std::string& error);
    ~SdlMixerOutput() override;
    SdlMixerOutput(const SdlMixerOutput&) = delete;
    SdlMixerOutput& operator=(const SdlMixerOutput&) = delete;

    void playEffect(std::shared_ptr<const AudioClip> clip, float volume) override;
    void stopEffects() override;
    void playMusic(std::shared_ptr<const AudioClip> clip, float volume, float fadeSeconds) override;
    void setMusicVolume(float volume) override;
    void stopMusic(float fadeSeconds) override;
    void pause() override;
    void resume() override;

    // Effects still sounding (a paused one counts).
    int playingEffects();
    // The clip of the loop that is fading in or playing, or none.
    std::shared_ptr<const AudioClip> music();
    bool musicFadingOut();
    bool paused() const { return paused_; }
    const std::string& driver() const { return driver_; }

private:
    explicit SdlMixerOutput(const Settings& settings);
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };
    static constexpr int MUSIC_CHANNELS = 2;
    // Frees the voices of channels that have finished.
    void collect();
    void release(int channel);
    Mix_Chunk* chunkFor(const AudioClip& clip, float volume);

    std::vector<Voice> voices_; // by channel; channels 0 and 1 carry music
    int musicChannel_ = -1;     // the one fading in or playing
    bool paused_ = false;
    std::string driver_;
};

} // namespace jf
