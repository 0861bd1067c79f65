/*
 * Checks the random helpers: integers from a range, the seeded generator beneath such draws, and
 * picking an element from a list. Since results vary, the tests assert bounds and coverage over
 * many draws, and exact values only where a single outcome is possible or two generators share a
 * seed.
 */
#include "utils/RandomUtils.h"

#include "utils/CollectionUtils.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace jf {
namespace {

TEST(RandomUtilsRange, StaysInsideTheHalfOpenRange) {
    struct Case {
        int from, to;
    };
    const Case cases[] = {{0, 100}, {1000, 2000}, {25, 100}, {-3, 2}, {0, 1}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int v = RandomUtils::getRange(c.from, c.to);
            ASSERT_GE(v, c.from);
            ASSERT_LT(v, c.to);
            seen.insert(v);
        }
        // Small ranges are covered completely over many draws: the upper end is reachable - 1.
        if (c.to - c.from <= 5) {
            // For {-3, 2} the five values -3 to 1 must all turn up; with 4000 roughly even draws,
            // missing one is practically impossible.
            EXPECT_EQ(static_cast<int>(seen.size()), c.to - c.from);
        }
    }
}

TEST(RandomUtilsRange, EqualBoundsGiveTheLowerBoundAndReversedBoundsAreAnError) {
    // A half-open range from 7 to 7 holds nothing, yet the lower bound is returned instead of an
    // error.
    EXPECT_EQ(RandomUtils::getRange(7, 7), 7);
    EXPECT_THROW(RandomUtils::getRange(8, 7), std::out_of_range);
}

TEST(RandomGenerator, SameSeedSameSequence) {
    Random a(42), b(42);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(a.next(1000), b.next(1000));
    EXPECT_THROW(a.next(-1), std::out_of_range);
    EXPECT_EQ(a.next(0), 0);
}

TEST(CollectionUtilsRandom, PicksElementsOfTheList) {
    const std::vector<std::string> one{"only"};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(CollectionUtils::random(one), "only");

    const std::vector<int> three{10, 20, 30};
    std::set<int> seen;
    for (int i = 0; i < 500; ++i)
        seen.insert(CollectionUtils::random(three));
    // Comparing sets ignores draw order and repeats, leaving only which elements were reached.
    EXPECT_EQ(seen, (std::set<int>{10, 20, 30}));
}

TEST(CollectionUtilsRandom, AnEmptyListIsAnError) {
    EXPECT_THROW(CollectionUtils::random(std::vector<int>{}), std::out_of_range);
}

} // namespace
} // namespace jf
