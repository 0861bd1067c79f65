#pragma once

#include "utils/Random.h"

namespace jf {

// Random integers for level elements.
class RandomUtils {
public:
    // The generator behind getRange; created on first use, clock-seeded.
    static Random& rand();

    // Uniform in [fromInclusive, toExclusive); equal bounds give fromInclusive. Throws
    // std::out_of_range when fromInclusive > toExclusive.
    static int getRange(int fromInclusive, int toExclusive) { return rand().next(fromInclusive, toExclusive); }
};

} // namespace jf
