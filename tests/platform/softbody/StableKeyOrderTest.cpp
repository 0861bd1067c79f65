#include "platform/softbody/StableKeyOrder.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace jf {
namespace {

struct KeyOrderCase {
    const char* name;
    unsigned seed;
    int count;
    std::uint32_t keyLimit; // keys are drawn below this
};

void PrintTo(const KeyOrderCase& c, std::ostream* os) {
    *os << c.name;
}

class StableKeyOrderTest : public ::testing::TestWithParam<KeyOrderCase> {};

TEST_P(StableKeyOrderTest, GivesThePlacesAsAStableSortOfTheKeysDoes) {
    const KeyOrderCase& c = GetParam();
    std::mt19937 rng(c.seed);
    std::uniform_int_distribution<std::uint32_t> draw(0, c.keyLimit - 1);
    StableKeyOrder ordering;
    // Twice on one object, the second time with fewer keys, so that scratch left from the first cannot leak.
    for (const int count : {c.count, c.count / 2}) {
        std::vector<std::uint32_t> keys(static_cast<size_t>(count));
        for (std::uint32_t& key : keys)
            key = draw(rng);
        std::vector<int> expected(keys.size());
        for (size_t k = 0; k < expected.size(); ++k)
            expected[k] = static_cast<int>(k);
        std::stable_sort(expected.begin(), expected.end(), [&](int x, int y) { return keys[x] < keys[y]; });
        std::vector<int> got(keys.size(), -1);
        ordering.order(keys, got);
        EXPECT_EQ(got, expected) << count << " keys";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StableKeyOrderTest,
    ::testing::Values(
        //           name                   seed count keyLimit
        KeyOrderCase{"None", 1, 0, 10}, KeyOrderCase{"One", 2, 1, 10}, KeyOrderCase{"FewWithManyTies", 3, 13, 4},
        KeyOrderCase{"FewAllEqual", 4, 7, 1}, KeyOrderCase{"JustBelowTheSortLimit", 5, 64, 1u << 15},
        KeyOrderCase{"JustAboveTheSortLimit", 6, 65, 1u << 15}, KeyOrderCase{"ManyWithTies", 7, 300, 20},
        // Keys too large to share a word with their place: sorted even when few.
        KeyOrderCase{"FewLargeKeys", 8, 30, 1u << 31}),
    [](const ::testing::TestParamInfo<KeyOrderCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace jf
