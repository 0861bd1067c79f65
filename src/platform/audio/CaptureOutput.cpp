/*
 * Turns each output request into an event appended to one list, where record() stamps kind and
 * time and the request method fills in the rest. The loop name and pause flag are kept beside the
 * list, so clearing the events leaves both as they were.
 */
#include "platform/audio/CaptureOutput.h"

namespace jf {

CaptureOutput::CaptureOutput(std::function<double()> clock) : clock_(std::move(clock)) {}

// The reference points into the vector, so it holds only until the next event is added. Without a
// clock the time is 0.
CapturedAudio& CaptureOutput::record(CapturedAudio::Kind kind) {
    CapturedAudio& e = events_.emplace_back();
    e.kind = kind;
    e.time = clock_ ? clock_() : 0.0;
    return e;
}

void CaptureOutput::playEffect(std::shared_ptr<const AudioClip> clip, float volume) {
    CapturedAudio& e = record(CapturedAudio::Kind::Effect);
    e.sound = clip ? clip->name : "";
    e.pitch = clip ? clip->pitch : 1.0f;
    e.volume = volume;
    e.clip = std::move(clip);
}

void CaptureOutput::stopEffects() {
    record(CapturedAudio::Kind::StopEffects);
}

void CaptureOutput::playMusic(std::shared_ptr<const AudioClip> clip, float volume, float fadeSeconds) {
    CapturedAudio& e = record(CapturedAudio::Kind::Music);
    e.sound = clip ? clip->name : "";
    e.volume = volume;
    e.fadeSeconds = fadeSeconds;
    e.clip = std::move(clip);
    // A null clip leaves an empty name here, which reads as no loop playing.
    music_ = e.sound;
}

void CaptureOutput::setMusicVolume(float volume) {
    record(CapturedAudio::Kind::MusicVolume).volume = volume;
}

void CaptureOutput::stopMusic(float fadeSeconds) {
    record(CapturedAudio::Kind::StopMusic).fadeSeconds = fadeSeconds;
    music_.clear();
}

void CaptureOutput::pause() {
    record(CapturedAudio::Kind::Pause);
    paused_ = true;
}

void CaptureOutput::resume() {
    record(CapturedAudio::Kind::Resume);
    paused_ = false;
}

std::vector<CapturedAudio> CaptureOutput::effects(const std::string& sound) const {
    std::vector<CapturedAudio> out;
    for (const CapturedAudio& e : events_)
        if (e.kind == CapturedAudio::Kind::Effect && (sound.empty() || e.sound == sound))
            out.push_back(e);
    return out;
}

} // namespace jf
