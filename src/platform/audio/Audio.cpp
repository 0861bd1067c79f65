/*
 * Plays sound effects and one music track through an output that can be swapped while the game
 * runs. Effects are fired at once or dropped; music is kept as a wanted track and a playing track,
 * and changes of track, switch, pause or output end in syncMusic, which brings the two together.
 * Errors from looking up or starting a sound are caught and logged there and in play, so they do
 * not reach the game code.
 */
#include "platform/audio/Audio.h"

#include "platform/content/ContentError.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace jf {

Audio::Audio(Engine& engine)
    : engine_(engine), bank_(engine.service<Resources>()), output_(std::make_unique<SilentOutput>()) {}

Audio::~Audio() = default;

Audio& Audio::current() {
    return Engine::current().service<Audio>();
}

bool Audio::openDevice(const SdlMixerOutput::Settings& settings) {
    replaceOutput(std::make_unique<SilentOutput>()); // one sound card at a time
    std::string error;
    auto device = SdlMixerOutput::open(settings, error);
    if (!device) {
        Log::warning("audio: no sound card (" + error + "); the game runs silent");
        return false;
    }
    replaceOutput(std::move(device));
    return true;
}

CaptureOutput& Audio::capture() {
    // The clock lambda keeps this plain pointer, so the engine must outlive the output.
    Engine* engine = &engine_;
    return setOutput(std::make_unique<CaptureOutput>([engine] { return engine->time().time; }));
}

void Audio::replaceOutput(std::unique_ptr<AudioOutput> output) {
    // The old output is destroyed before the new one takes its place. The new one has no track
    // yet, so playing_ is cleared to make syncMusic start the wanted track again.
    output_.reset();
    output_ = std::move(output);
    playing_.clear();
    if (paused_)
        output_->pause();
    syncMusic(0.0f);
}

void Audio::report(std::string_view sound, const std::exception& e) {
    // insert succeeds once per name, so a broken sound requested every frame logs a single line.
    if (reported_.insert(std::string(sound)).second)
        Log::error(std::string("audio: ") + e.what());
}

void Audio::play(std::string_view sound, float volume, float pitch) {
    // Written as a negated comparison so that a NaN volume is dropped too.
    if (!effectsEnabled_ || paused_ || !(volume > 0.0f))
        return;
    try {
        if (bank_.isMusic(sound))
            throw std::invalid_argument(std::string(sound) + " is a music loop: it plays through playMusic");
        if (output_->audible())
            output_->playEffect(bank_.clip(sound, pitch), std::min(volume, 1.0f));
    } catch (const std::exception& e) {
        report(sound, e);
    }
}

void Audio::stopEffects() {
    output_->stopEffects();
}

void Audio::playMusic(std::string_view track, float volume, float fadeSeconds) {
    music_ = std::string(track);
    // The track already sounds and only its volume differs, so it is adjusted in place without a
    // restart or a fade.
    if (std::clamp(volume, 0.0f, 1.0f) != musicVolume_ && playing_ == music_ && !paused_) {
        setMusicVolume(volume);
        return;
    }
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    syncMusic(fadeSeconds);
}

void Audio::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!playing_.empty())
        output_->setMusicVolume(musicVolume_);
}

void Audio::stopMusic(float fadeSeconds) {
    music_.clear();
    syncMusic(fadeSeconds);
}

void Audio::syncMusic(float fadeSeconds) {
    if (paused_)
        return;
    // Switching music off makes the wanted track empty but leaves music_ alone, so switching it on
    // again brings the same track back.
    std::string wanted = musicEnabled_ ? music_ : std::string();
    if (wanted == playing_)
        return;
    if (wanted.empty()) {
        output_->stopMusic(fadeSeconds);
        playing_.clear();
        return;
    }
    try {
        if (!output_->audible()) {
            // Nothing will be heard, so no clip is fetched; the lookup remains so that an error it
            // throws is still reported.
            bank_.description(wanted);
        } else {
            output_->playMusic(bank_.clip(wanted), musicVolume_, fadeSeconds);
        }
        playing_ = wanted;
    } catch (const std::exception& e) {
        report(wanted, e);
        // The previous track must not play on in place of the one that failed. With playing_
        // empty, the next sync tries again.
        if (!playing_.empty())
            output_->stopMusic(fadeSeconds);
        playing_.clear();
    }
}

void Audio::pauseAll() {
    if (paused_)
        return;
    paused_ = true;
    output_->pause();
}

void Audio::resumeAll() {
    if (!paused_)
        return;
    paused_ = false;
    output_->resume();
    // Must follow the clearing of paused_, since syncMusic does nothing during a pause. It catches
    // up with a track chosen or stopped meanwhile.
    syncMusic(0.5f);
}

void Audio::setEffectsEnabled(bool enabled) {
    if (effectsEnabled_ == enabled)
        return;
    effectsEnabled_ = enabled;
    if (!enabled)
        output_->stopEffects();
}

void Audio::setMusicEnabled(bool enabled) {
    if (musicEnabled_ == enabled)
        return;
    musicEnabled_ = enabled;
    syncMusic(0.5f);
}

} // namespace jf
