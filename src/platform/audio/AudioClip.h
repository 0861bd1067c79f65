#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jf {

constexpr int kSampleRate = 44100;

// Rendered samples of one sound at one playback speed, ready for a sound card: mono, 16 bit,
// kSampleRate.
struct AudioClip {
    std::string name;   // resource name, "Sounds/Squish"
    float pitch = 1.0f; // playback speed it was resampled for
    bool music = false; // a loop rendered from a note sequence
    std::vector<std::int16_t> samples;

    double seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

} // namespace jf
