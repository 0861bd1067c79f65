/*
 * Pins down the behaviour of the integer grid vector and, in one closing test, the shape of the
 * three-dimensional matrix container. Conversion from world space comes first, then equality,
 * hashing, text and arithmetic. Equality and hash codes are checked together because an
 * unordered_set needs both to agree. The tests share no state, so their order does not matter.
 */
#include "utils/IntVec2.h"

#include "platform/math/Vec2.h"
#include "utils/PointMatrix3.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <unordered_set>

namespace jf {
namespace {

TEST(IntVec2Create, FromAWorldVectorTruncatesTowardZeroAndUsesZForY) {
    struct Case {
        Vec3 v;
        int x, y;
    };
    // The world y (7, 100) must leave no trace in the result. Negative fractions tell truncation
    // from flooring: -1.5 must give -1, where flooring gives -2. 2.99 giving 2 rules out rounding.
    const Case cases[] = {
        {{-0.5f, 7, 2.99f}, 0, 2},
        {{2.9f, 0, -0.7f}, 2, 0},
        {{-1.5f, 100, -2.5f}, -1, -2},
        {{3, 0, 4}, 3, 4},
    };
    for (const Case& c : cases) {
        const IntVec2 v = IntVec2::create(c.v);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
    }
    EXPECT_EQ(IntVec2::create(3, -4).toVector3(), Vec3(3, 0, -4));
}

TEST(IntVec2Create, ComponentsThatDoNotFitAreAnError) {
    EXPECT_THROW(IntVec2::create(Vec3{3e9f, 0, 0}), std::out_of_range);
    EXPECT_THROW(IntVec2::create(Vec3{0, 0, std::numeric_limits<float>::quiet_NaN()}), std::out_of_range);
    EXPECT_THROW(IntVec2::create(Vec3{std::numeric_limits<float>::infinity(), 0, 0}), std::out_of_range);
    // -2^31 is exactly representable as a float and still fits, so the lower limit is inclusive.
    EXPECT_EQ(IntVec2::create(Vec3{0, 0, -2147483648.0f}).y, std::numeric_limits<std::int32_t>::min());
}

TEST(IntVec2Equality, DistinctVectorsWithEqualComponentsAreEqualAndHashAlike) {
    const IntVec2 a = IntVec2::create(4, 5);
    const IntVec2 b = IntVec2::create(4, 5);
    const IntVec2 swapped = IntVec2::create(5, 4);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a.equals(b));
    EXPECT_TRUE(a.equals(&b));
    EXPECT_EQ(a.getHashCode(), b.getHashCode());
    EXPECT_EQ(std::hash<IntVec2>{}(a), std::hash<IntVec2>{}(b));
    EXPECT_FALSE(a == swapped);
    EXPECT_FALSE(a.equals(swapped));
}

TEST(IntVec2Equality, AbsentVectorsCompareAsTheGridExpects) {
    const IntVec2 a = IntVec2::create(1, 2);
    const std::optional<IntVec2> none;
    const std::optional<IntVec2> some = a;
    EXPECT_TRUE(none == std::optional<IntVec2>{});
    EXPECT_FALSE(none == some);
    EXPECT_FALSE(some == none);
    EXPECT_TRUE(some == a);
    EXPECT_FALSE(a.equals(none));
    EXPECT_TRUE(a.equals(some));

    EXPECT_TRUE(IntVec2::equals(nullptr, nullptr));
    EXPECT_FALSE(IntVec2::equals(&a, nullptr));
    EXPECT_FALSE(IntVec2::equals(nullptr, &a));
    // A typed null pointer and the bare literal can resolve to different overloads, so both
    // spellings are checked.
    EXPECT_FALSE(a.equals(static_cast<const IntVec2*>(nullptr)));
    EXPECT_FALSE(a.equals(nullptr));
}

TEST(IntVec2Equality, OtherKindsOfValueAreNeverEqual) {
    const IntVec2 a = IntVec2::create(1, 2);
    // Equal numbers are not enough: a Vec2 holding the same 1 and 2 still compares unequal.
    EXPECT_FALSE(a.equals(Vec2(1, 2)));
    EXPECT_FALSE(a.equals(12));
}

TEST(IntVec2Hash, MatchesTheWrappingFormula) {
    struct Case {
        int x, y;
        std::int32_t hash;
    };
    // The hash is x * -1521134295 + y + 1809320515, wrapped to 32 bits. For (1,0) that is
    // 1809320515 - 1521134295 = 288186220. For (-1,0) the sum 3330454810 passes the signed maximum
    // and becomes -964512486. The wrapping rows are computed unsigned because signed overflow is
    // undefined.
    const Case cases[] = {
        {0, 0, 1809320515},
        {1, 0, 288186220},
        {0, 1, 1809320516},
        {-1, 0, static_cast<std::int32_t>(1809320515u + 1521134295u)}, // wraps past the top
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
         static_cast<std::int32_t>(2147483647u * static_cast<std::uint32_t>(-1521134295) + 2147483647u + 1809320515u)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntVec2::create(c.x, c.y).getHashCode(), c.hash) << c.x << "," << c.y;

    // The repeated (1,1) must collapse into one entry, which takes std::hash and == working
    // together.
    std::unordered_set<IntVec2> set{IntVec2::create(1, 1), IntVec2::create(1, 1), IntVec2::create(2, 1)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(IntVec2Text, IsBracketedWithoutSpaces) {
    EXPECT_EQ(IntVec2::zero.toString(), "[0,0]");
    EXPECT_EQ(IntVec2::create(3, -1).toString(), "[3,-1]");
}

TEST(IntVec2Arithmetic, ConstantsCombineAsDirections) {
    EXPECT_EQ(IntVec2::left + IntVec2::right, IntVec2::zero);
    EXPECT_EQ(-IntVec2::up, IntVec2::down);
    EXPECT_EQ(IntVec2::create(3, 4) - IntVec2::create(1, 6), IntVec2::create(2, -2));
    // Addition wraps instead of saturating: the largest x plus one becomes the smallest.
    EXPECT_EQ(IntVec2::create(std::numeric_limits<std::int32_t>::max(), 0) + IntVec2::right,
              IntVec2::create(std::numeric_limits<std::int32_t>::min(), 0));
}

TEST(PointMatrix3Shape, HasTheGivenExtentsFilledWithDefaults) {
    PointMatrix3<int> m(2, 3, 4);
    // The sizes are asserted, not just expected, so a wrong shape ends the test before the
    // indexing below goes out of bounds.
    ASSERT_EQ(m.matrix.size(), 2u);
    ASSERT_EQ(m.matrix[1].size(), 3u);
    ASSERT_EQ(m.matrix[1][2].size(), 4u);
    EXPECT_EQ(m.matrix[1][2][3], 0);
    EXPECT_EQ(m.xSize(), 2);
    EXPECT_EQ(m.zSize(), 4);

    PointMatrix3<int> empty(0, 5, 5);
    EXPECT_TRUE(empty.matrix.empty());
    EXPECT_THROW(PointMatrix3<int>(1, -1, 1), std::invalid_argument);
}

} // namespace
} // namespace jf
