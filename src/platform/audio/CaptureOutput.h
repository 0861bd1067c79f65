#pragma once

#include "platform/audio/AudioOutput.h"

#include <functional>
#include <string>
#include <vector>

namespace jf {

struct CapturedAudio {
    enum class Kind { Effect, StopEffects, Music, MusicVolume, StopMusic, Pause, Resume };
    Kind kind = Kind::Effect;
    double time = 0.0; // by the output's clock (game seconds when the audio service installs it)
    std::string sound; // resource name of the clip, for Effect and Music
    float volume = 0.0f;
    float pitch = 1.0f;
    float fadeSeconds = 0.0f;
    std::shared_ptr<const AudioClip> clip;
};

// Records every request instead of playing it, so tests can see what was played and when
// without a sound card.
class CaptureOutput : public AudioOutput {
public:
    explicit CaptureOutput(std::function<double()> clock = {});

    void playEffect(std::shared_ptr<const AudioClip> clip, float volume) override;
    void stopEffects() override;
    void playMusic(std::shared_ptr<const AudioClip> clip, float volume, float fadeSeconds) override;
    void setMusicVolume(float volume) override;
    void stopMusic(float fadeSeconds) override;
    void pause() override;
    void resume() override;

    const std::vector<CapturedAudio>& events() const { return events_; }
    // Effects started, in order; with a name, only those of that sound.
    std::vector<CapturedAudio> effects(const std::string& sound = "") const;
    // The loop the output would be playing now, or empty.
    const std::string& music() const { return music_; }
    bool paused() const { return paused_; }
    void clear() { events_.clear(); }

private:
    CapturedAudio& record(CapturedAudio::Kind kind);

    std::function<double()> clock_;
    std::vector<CapturedAudio> events_;
    std::string music_;
    bool paused_ = false;
};

} // namespace jf
