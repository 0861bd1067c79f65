#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundDescription.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace jf {

class Resources;

// Sounds by resource name ("Sounds/Squish" -> <assets>/Sounds/Squish.json), read through the
// content module's Resources, checked once, rendered on first use and cached, with one resampled
// copy per playback speed. Speeds are rounded to 10 cents (a sixtieth of a semitone is far below
// what an ear tells apart), so random pitch variations share a few buffers.
class SoundBank {
public:
    explicit SoundBank(Resources& resources);

    // The checked description. A missing file or bad content throws a ContentError naming the file
    // and the JSON path.
    const SoundDescription& description(std::string_view name);
    // The sound played `pitch` times as fast (clamped to 0.25..4). Throws like description().
    std::shared_ptr<const AudioClip> clip(std::string_view name, float pitch = 1.0f);
    bool isMusic(std::string_view name);

    static float roundPitch(float pitch);
    // Resampled copies kept per sound; the oldest goes first (the pitch 1 clip always stays).
    static constexpr size_t PITCHES_PER_SOUND = 32;

    void clear() { entries_.clear(); }

private:
    struct Entry {
        SoundDescription description;
        std::shared_ptr<const AudioClip> original;
        std::map<int, std::shared_ptr<const AudioClip>> byCents;
        std::vector<int> order; // of byCents keys, oldest first
    };
    Entry& entry(std::string_view name);

    Resources& resources_;
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace jf
