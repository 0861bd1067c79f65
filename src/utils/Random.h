#pragma once

#include <cstdint>
#include <random>

namespace jf {

// A pseudo-random generator with the two draws the game uses. Seeded from the system's millisecond
// tick count when it is made, so sequences differ from run to run.
class Random {
public:
    Random();
    explicit Random(std::uint32_t seed) : engine_(seed) {}

    // Uniform in [0, maxExclusive). Throws std::out_of_range when maxExclusive < 0; 0 gives 0.
    int next(int maxExclusive);
    // Uniform in [minInclusive, maxExclusive); equal bounds give minInclusive. Throws
    // std::out_of_range when minInclusive > maxExclusive.
    int next(int minInclusive, int maxExclusive);

private:
    std::mt19937 engine_;
};

} // namespace jf
