#include "platform/core/Engine.h"
#include "utils/Random.h"

#include <gtest/gtest.h>

using namespace jf;

namespace {

std::vector<int> draws(long long startTicks, int frames) {
    Engine engine;
    engine.time().startTicks = startTicks;
    for (int i = 0; i < frames; ++i)
        engine.frame(1.0f / 60);
    Random r;
    std::vector<int> out;
    for (int i = 0; i < 5; ++i)
        out.push_back(r.next(1000000));
    return out;
}

// Clock-seeded generators take the game's tick count, so a replay (same start count, same frame
// times) draws the same numbers while a new run draws others.
TEST(TickSeedTest, GeneratorsMadeAtTheSameGameTickDrawTheSameNumbers) {
    EXPECT_EQ(draws(5000, 10), draws(5000, 10));
    EXPECT_NE(draws(5000, 10), draws(5001, 10));
    EXPECT_NE(draws(5000, 10), draws(5000, 20));
}

} // namespace
