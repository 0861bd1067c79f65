#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jf {

constexpr int SAMPLE_RATE = 44100;

// Rendered samples of one sound at one playback speed, ready for a sound card: mono, 16 bit,
// SAMPLE_RATE.
struct AudioClip {
    std::string name;   // resource name, "Sounds/Squish"
    float pitch = 1.0f; // playback speed it was resampled for
    bool music = false; // a loop rendered from a note sequence
    std::vector<std::int16_t> samples;

    double seconds() const { return static_cast<double>(samples.size()) / SAMPLE_RATE; }
};

} // namespace jf
