/*
 * Takes a sound from name to samples in stages cached in its entry: checked description, clip at
 * pitch 1, then resampled copies keyed by cents. Clips are handed out as shared pointers, so
 * evicting a copy or clearing the bank does not cut off a holder.
 */
#include "platform/audio/SoundBank.h"

#include "platform/audio/Synth.h"
#include "platform/content/ContentError.h"
#include "platform/content/Resources.h"

#include <algorithm>
#include <cmath>

namespace jf {

SoundBank::SoundBank(Resources& resources) : resources_(resources) {}

// An entry is stored only after parsing succeeded, so a failing name throws again on each call.
// The reference stays valid as other sounds are added, because map nodes do not move.
SoundBank::Entry& SoundBank::entry(std::string_view name) {
    auto it = entries_.find(name);
    if (it != entries_.end())
        return it->second;
    auto file = resources_.fileFor(name);
    if (file.empty())
        throw ContentError(std::string(name), "", "not a sound name (a path under the assets folder, without .json)");
    auto tmpl = resources_.get(name);
    if (!tmpl)
        throw ContentError(file.string(), "", "no such sound");
    Entry e{parseSoundDescription(tmpl->root, tmpl->file), nullptr, {}, {}};
    return entries_.emplace(std::string(name), std::move(e)).first->second;
}

const SoundDescription& SoundBank::description(std::string_view name) {
    return entry(name).description;
}

bool SoundBank::isMusic(std::string_view name) {
    return std::holds_alternative<MusicDescription>(description(name));
}

// An octave has 120 steps of 10 cents. Pitch 1.05 is 8.45 steps, rounds to 8 and comes back as
// about 1.047.
float SoundBank::roundPitch(float pitch) {
    float p = std::clamp(pitch, 0.25f, 4.0f);
    double tens = std::round(120.0 * std::log2(double(p)));
    return static_cast<float>(std::exp2(tens / 120.0));
}

std::shared_ptr<const AudioClip> SoundBank::clip(std::string_view name, float pitch) {
    Entry& e = entry(name);
    if (!e.original) {
        auto c = std::make_shared<AudioClip>();
        c->name = std::string(name);
        c->music = std::holds_alternative<MusicDescription>(e.description);
        c->samples = toPcm16(renderSound(e.description));
        e.original = std::move(c);
    }
    // An integer key avoids comparing floats: 1.05 gives 80.
    const int cents = static_cast<int>(std::lround(1200.0 * std::log2(double(roundPitch(pitch)))));
    if (cents == 0)
        return e.original;
    auto found = e.byCents.find(cents);
    if (found != e.byCents.end())
        return found->second;
    // Eviction follows creation order; a cache hit does not renew a copy. Both containers must
    // lose the same key.
    if (e.order.size() >= PITCHES_PER_SOUND) {
        e.byCents.erase(e.order.front());
        e.order.erase(e.order.begin());
    }
    auto c = std::make_shared<AudioClip>();
    c->name = e.original->name;
    c->music = e.original->music;
    c->pitch = static_cast<float>(std::exp2(cents / 1200.0));
    // Resampled from the original, so errors do not build up from copy to copy.
    c->samples = resample(e.original->samples, c->pitch);
    e.order.push_back(cents);
    return e.byCents.emplace(cents, std::move(c)).first->second;
}

} // namespace jf
