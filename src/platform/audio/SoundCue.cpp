/*
 * Finds an object's cue by moment and sends its sound to the audio service, at once or through the
 * scheduler. playOn() leads through find() and play() to playNow(), where the pitch is drawn, so a
 * delayed cue uses its sound, volume and pitch as they stand when the delay ends.
 */
#include "platform/audio/SoundCue.h"

#include "platform/audio/Audio.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace jf {

namespace {

// SplitMix64: a well-mixed 64-bit value from a counter, so every play of a cue gets its own jitter.
std::uint64_t mix(std::uint64_t x) {
    // The added constant keeps an input of 0 from coming out as 0.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// FNV-1a of the sound's name: cues of different sounds jitter differently.
std::uint64_t seedOf(std::string_view text) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    // The unsigned cast gives bytes above 127 the same seed whether char is signed or not.
    for (char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return h;
}

} // namespace

float SoundCue::nextPitch() {
    const float jitter = std::isfinite(pitchJitter) ? std::clamp(pitchJitter, 0.0f, 1.0f) : 0.0f;
    // Seed plus counter makes the sequence repeatable: two cues of one sound start with the same
    // jitter.
    const std::uint64_t r = mix(seedOf(sound) + plays_++);
    // The top 24 bits as a fraction in [0, 1), then spread over [-1, 1).
    const float u = static_cast<float>(r >> 40) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    // With pitch 1, jitter 0.05 and u = -0.5 the result is 0.975.
    return pitch * (1.0f + jitter * u);
}

void SoundCue::play(float volumeScale) {
    // Written as a negated comparison so that NaN is rejected too.
    if (sound.empty() || !(volumeScale > 0.0f))
        return;
    if (delay > 0.0f) {
        // The cue may be gone when the delay ends; the reference then yields null and nothing
        // plays.
        Ref<SoundCue> self(this);
        Engine::current().scheduler().invoke(
            this,
            [self, volumeScale] {
                if (SoundCue* cue = self.get())
                    cue->playNow(volumeScale);
            },
            delay, "SoundCue " + moment);
        return;
    }
    playNow(volumeScale);
}

void SoundCue::playNow(float volumeScale) {
    Audio::current().play(sound, volume * volumeScale, nextPitch());
}

// The first enabled match wins, and disabled cues are passed over.
SoundCue* SoundCue::find(const GameObject& object, std::string_view moment) {
    std::vector<SoundCue*> cues;
    object.getComponents<SoundCue>(cues);
    for (SoundCue* cue : cues)
        if (cue->moment == moment && cue->enabled())
            return cue;
    return nullptr;
}

// True means a cue was found, not that a sound was heard.
bool SoundCue::playOn(const GameObject& object, std::string_view moment, float volumeScale) {
    SoundCue* cue = find(object, moment);
    if (!cue)
        return false;
    cue->play(volumeScale);
    return true;
}

void SoundCue::describe(ComponentBuilder<SoundCue>& b) {
    b.name("SoundCue")
        .field("moment", &SoundCue::moment)
        .field("sound", &SoundCue::sound)
        .field("volume", &SoundCue::volume)
        .field("pitch", &SoundCue::pitch)
        .field("pitchJitter", &SoundCue::pitchJitter)
        .field("delay", &SoundCue::delay)
        .method("play", &SoundCue::play);
}

} // namespace jf
