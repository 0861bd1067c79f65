/*
 * Checks how a rectangle that starts as one cell grows by a row or column at a time. A grow call
 * puts the cells of the new strip to a callback; if all are accepted the rectangle takes them in,
 * and a refusal leaves it unchanged and closes that direction to later calls. The tests record the
 * cells asked, so they pin down the order and number of questions as well as the resulting bounds.
 */
#include "tile_grid/ExpandableRectangle.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace jf {
namespace {

struct AskedCells {
    std::vector<std::pair<int, int>> cells;
};

// Columns 1 and 2 are accepted, giving width 3. Column 3 is refused, and the repeat call returns
// false without reaching the callback.
TEST(ExpandableRectangleGrowth, RightStopsAtTheFirstRefusalAndStaysClosed) {
    AskedCells asked;
    ExpandableRectangle r(
        0, 0,
        [&](int x, int y) {
            asked.cells.emplace_back(x, y);
            return x >= 0 && x <= 2;
        },
        nullptr);
    EXPECT_TRUE(r.growRight());
    EXPECT_TRUE(r.growRight());
    EXPECT_EQ(r.getWidth(), 3);
    EXPECT_FALSE(r.growRight());
    const auto before = asked.cells.size();
    EXPECT_FALSE(r.growRight());
    EXPECT_EQ(asked.cells.size(), before) << "a closed direction does not ask again";
    EXPECT_EQ(asked.cells, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(r.getX(), 0);
    EXPECT_EQ(r.getHeight(), 1);
}

TEST(ExpandableRectangleGrowth, EachDirectionAsksItsNewRowOrColumn) {
    struct Case {
        const char* name;
        // A member pointer lets one loop body run all four directions.
        bool (ExpandableRectangle::*grow)();
        std::vector<std::pair<int, int>> asked;
        int x, y, width, height;
    };
    // Start: the 2 x 2 rectangle at (5, 5) after one growRight and one growUp.
    const std::vector<Case> cases = {
        {"up", &ExpandableRectangle::growUp, {{5, 7}, {6, 7}}, 5, 5, 2, 3},
        {"down", &ExpandableRectangle::growDown, {{5, 4}, {6, 4}}, 5, 4, 2, 3},
        {"right", &ExpandableRectangle::growRight, {{7, 5}, {7, 6}}, 5, 5, 3, 2},
        {"left", &ExpandableRectangle::growLeft, {{4, 5}, {4, 6}}, 4, 5, 3, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> asked;
        // The two setup grows also ask cells, so recording starts once the 2 x 2 rectangle stands.
        bool recording = false;
        ExpandableRectangle r(
            5, 5,
            [&](int x, int y) {
                if (recording)
                    asked.emplace_back(x, y);
                return true;
            },
            nullptr);
        ASSERT_TRUE(r.growRight());
        ASSERT_TRUE(r.growUp());
        recording = true;
        EXPECT_TRUE((r.*c.grow)()) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(r.getX(), c.x) << c.name;
        EXPECT_EQ(r.getY(), c.y) << c.name;
        EXPECT_EQ(r.getWidth(), c.width) << c.name;
        EXPECT_EQ(r.getHeight(), c.height) << c.name;
    }
}

// The rectangle applies no lower bound of its own: row -1 is asked like another row, so limits
// must come from the callback.
TEST(ExpandableRectangleGrowth, DownFromRowZeroAsksRowMinusOne) {
    std::vector<std::pair<int, int>> asked;
    ExpandableRectangle r(
        0, 0,
        [&](int x, int y) {
            asked.emplace_back(x, y);
            return true;
        },
        nullptr);
    EXPECT_TRUE(r.growDown());
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, -1}}));
    EXPECT_EQ(r.getY(), -1);
    EXPECT_EQ(r.getHeight(), 2);
}

TEST(ExpandableRectangleGrowth, ARefusedCellStopsTheRowAndLaterCellsAreNotAsked) {
    std::vector<std::pair<int, int>> asked;
    ExpandableRectangle r(
        0, 0,
        [&](int x, int y) {
            asked.emplace_back(x, y);
            return !(x == 1 && y == 1); // one hole in row 1
        },
        nullptr);
    ASSERT_TRUE(r.growRight());
    ASSERT_TRUE(r.growRight()); // 3 wide: columns 0..2
    // Drops the questions from widening, leaving those of growUp: (0, 1) passes, (1, 1) is
    // refused, and (2, 1) is not reached.
    asked.clear();
    EXPECT_FALSE(r.growUp());
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
    EXPECT_EQ(r.getHeight(), 1);
    // Growing elsewhere does not reopen the closed direction.
    EXPECT_TRUE(r.growDown());
    EXPECT_FALSE(r.growUp());
}

TEST(ExpandableRectangleGrowth, TheMarkerIsKeptButNeverCalled) {
    int marks = 0;
    ExpandableRectangle r(
        0, 0, [](int, int) { return true; }, [&](int, int) { ++marks; });
    r.growUp();
    r.growLeft();
    EXPECT_EQ(marks, 0);
    ASSERT_TRUE(static_cast<bool>(r.marker()));
    r.marker()(0, 0);
    EXPECT_EQ(marks, 1);
    // A missing marker is accepted in the tests above, but a missing cell callback is refused at
    // construction.
    EXPECT_THROW(ExpandableRectangle(0, 0, nullptr, nullptr), std::invalid_argument);
}

} // namespace
} // namespace jf
