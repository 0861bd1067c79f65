#include "utils/Random.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace jf {

namespace {
// The tick count of the running game (replays reproduce it), or the wall clock outside a game.
std::uint32_t tickCountSeed() {
    if (Engine::tryCurrent())
        return static_cast<std::uint32_t>(Time::tickCount());
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
}
} // namespace

Random::Random() : engine_(tickCountSeed()) {}

int Random::next(int maxExclusive) {
    if (maxExclusive < 0)
        throw std::out_of_range("Random::next: the upper bound " + std::to_string(maxExclusive) + " is negative");
    return next(0, maxExclusive);
}

int Random::next(int minInclusive, int maxExclusive) {
    if (minInclusive > maxExclusive)
        throw std::out_of_range("Random::next: the lower bound " + std::to_string(minInclusive) +
                                " is above the upper bound " + std::to_string(maxExclusive));
    if (minInclusive == maxExclusive)
        return minInclusive;
    // Work in 64 bits so that a range spanning the whole int range does not overflow.
    std::uniform_int_distribution<long long> draw(minInclusive, static_cast<long long>(maxExclusive) - 1);
    return static_cast<int>(draw(engine_));
}

} // namespace jf
