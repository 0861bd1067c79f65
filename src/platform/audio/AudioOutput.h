#pragma once

#include "platform/audio/AudioClip.h"

#include <memory>

namespace jf {

// What the audio service asks of a sound card. SdlMixerOutput plays through SDL2_mixer,
// SilentOutput drops everything, and tests install a CaptureOutput. Volumes are 0..1, times seconds.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // False when nothing is heard, so sounds need not be rendered for it.
    virtual bool audible() const { return true; }
    // Starts a one-shot effect on a free channel (or on the one that has played longest).
    virtual void playEffect(std::shared_ptr<const AudioClip> clip, float volume) = 0;
    virtual void stopEffects() = 0;
    // Starts `clip` as an endless loop fading in over `fadeSeconds` while the loop playing so far
    // fades out over the same time.
    virtual void playMusic(std::shared_ptr<const AudioClip> clip, float volume, float fadeSeconds) = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void stopMusic(float fadeSeconds) = 0;
    // Holds every sound where it is, and lets it go on.
    virtual void pause() = 0;
    virtual void resume() = 0;
};

// No sound card: every request is dropped.
class SilentOutput : public AudioOutput {
public:
    bool audible() const override { return false; }
    void playEffect(std::shared_ptr<const AudioClip>, float) override {}
    void stopEffects() override {}
    void playMusic(std::shared_ptr<const AudioClip>, float, float) override {}
    void setMusicVolume(float) override {}
    void stopMusic(float) override {}
    void pause() override {}
    void resume() override {}
};

} // namespace jf
