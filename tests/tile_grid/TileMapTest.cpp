/*
 * Pins down the grid of tiles and the questions a tile can answer about itself and its neighbours.
 * A map holds tiles by coordinate; setting a tile also gives it a pointer back to the map. The
 * tile's neighbour and start-relative queries go through that pointer, so they work only while the
 * tile is on a live map. Height comparisons and the walls, steps and doors of a tile need no map
 * and are tested on bare tiles.
 */
#include "tile_grid/TileMap.h"

#include "tile_grid/TileComponent.h"

#include <gtest/gtest.h>
#include <memory>

namespace jf {
namespace {

std::shared_ptr<Tile> tileAt(int x, int y, int height = 0) {
    auto t = std::make_shared<Tile>();
    t->coord = IntVec2::create(x, y);
    t->height = height;
    return t;
}

TEST(TileMapQueries, ANewMapHasEmptySlotsAndRefusesCoordinatesOutsideIt) {
    TileMap map(3, 2);
    EXPECT_EQ(map.get(2, 1), nullptr);
    struct Case {
        int x, y;
    };
    // In a map of 3 by 2, x runs from 0 to 2 and y from 0 to 1, so {3, 0} and {0, 2} are one past
    // the end and the negative pairs are one before the start.
    const Case outside[] = {{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {100, 100}};
    for (const Case& c : outside)
        EXPECT_THROW(map.get(c.x, c.y), std::out_of_range) << c.x << "," << c.y;
}

TEST(TileMapQueries, AnIndexErrorNamesTheCoordinateAndTheMapSize) {
    TileMap map(3, 2);
    try {
        map.get(3, 0);
        FAIL() << "expected an index error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("(3, 0)"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("3 x 2"), std::string::npos) << e.what();
    }
}

TEST(TileMapQueries, SetTileStoresTheTileAndMakesTheMapItsOwner) {
    TileMap map(3, 3);
    auto t = tileAt(1, 1);
    auto left = tileAt(0, 1);
    // Up means y + 1: the tile at (1, 2) is above the one at (1, 1).
    auto up = tileAt(1, 2);
    map.setTile(t);
    map.setTile(left);
    map.setTile(up);
    EXPECT_EQ(map.get(1, 1), t.get());
    EXPECT_EQ(t->map, &map);
    EXPECT_EQ(t->left(), left.get());
    EXPECT_EQ(t->up(), up.get());
    EXPECT_EQ(t->right(), nullptr); // inside the map but empty
    EXPECT_EQ(t->down(), nullptr);
    EXPECT_EQ(t->side(IntVec2::left), left.get());
    EXPECT_EQ(map.left(*t), left.get());
    EXPECT_EQ(map.up(*t), up.get());

    auto replacement = tileAt(1, 1);
    map.setTile(replacement);
    EXPECT_EQ(map.get(1, 1), replacement.get());
}

TEST(TileMapQueries, NeighboursAcrossTheEdgeAreIndexErrors) {
    TileMap map(2, 2);
    auto corner = tileAt(0, 0);
    auto far = tileAt(1, 1);
    map.setTile(corner);
    map.setTile(far);
    // An empty slot inside the map gives null, while a step over the edge throws, so code that
    // walks the grid has to be ready for both.
    EXPECT_THROW(corner->left(), std::out_of_range);
    EXPECT_THROW(corner->down(), std::out_of_range);
    EXPECT_THROW(far->right(), std::out_of_range);
    EXPECT_THROW(far->up(), std::out_of_range);
    EXPECT_THROW(map.side(*far, 5, -9), std::out_of_range);
    EXPECT_NO_THROW(corner->right());
}

TEST(TileMapQueries, SetTileOutsideTheMapStoresNothingAndLeavesTheTileAlone) {
    TileMap map(2, 2);
    auto outside = tileAt(2, 0);
    EXPECT_THROW(map.setTile(outside), std::out_of_range);
    // A refused tile must keep its null map pointer, so the bounds check has to come before the
    // link to the map is written.
    EXPECT_EQ(outside->map, nullptr);
    EXPECT_THROW(map.setTile(nullptr), std::invalid_argument);
    EXPECT_THROW(TileMap(-1, 2), std::invalid_argument);
}

TEST(TileMapQueries, StartAndEndTiles) {
    TileMap map(4, 4);
    auto a = tileAt(0, 3);
    auto b = tileAt(3, 0);
    map.setTile(a);
    map.setTile(b);
    map.start = IntVec2::create(0, 3);
    map.end = IntVec2::create(3, 0);
    EXPECT_EQ(map.startTile(), a.get());
    EXPECT_EQ(map.endTile(), b.get());
    // The end can be set to a coordinate off the map without complaint; the range error comes when
    // the tile is looked up, here x = 4 on a map 4 wide.
    map.end = IntVec2::create(4, 0);
    EXPECT_THROW(map.endTile(), std::out_of_range);
}

TEST(TileFromStart, CoordinatesAreRelativeToTheMapStart) {
    TileMap map(6, 6);
    map.start = IntVec2::create(2, 3);
    auto t = tileAt(5, 1);
    map.setTile(t);
    // (5, 1) minus the start (2, 3) gives (3, -2). The result may be negative, and position()
    // gives the same numbers as floats.
    EXPECT_EQ(t->coordFromStart(), IntVec2::create(3, -2));
    EXPECT_EQ(t->xFromStart(), 3);
    EXPECT_EQ(t->yFromStart(), -2);
    EXPECT_EQ(t->position(), Vec2(3.0f, -2.0f));
    EXPECT_EQ(t->x(), 5);
    EXPECT_EQ(t->y(), 1);
}

TEST(TileFromStart, ATileOutsideAnyMapCannotAnswerMapQuestions) {
    auto loose = tileAt(1, 1);
    // std::out_of_range derives from std::logic_error, so these checks would accept either type.
    EXPECT_THROW(loose->coordFromStart(), std::logic_error);
    EXPECT_THROW(loose->position(), std::logic_error);
    EXPECT_THROW(loose->left(), std::logic_error);
    EXPECT_THROW(loose->side(IntVec2::up), std::logic_error);
}

TEST(TileFromStart, TilesForgetAMapThatIsGone) {
    auto t = tileAt(0, 0);
    {
        // The map lives only in this inner block, while the shared pointer keeps the tile alive
        // past it. The tile's map pointer must be cleared when the map is destroyed, or it would
        // dangle.
        TileMap map(1, 1);
        map.setTile(t);
        ASSERT_EQ(t->map, &map);
    }
    EXPECT_EQ(t->map, nullptr);
    EXPECT_THROW(t->coordFromStart(), std::logic_error);
}

TEST(TileHeights, IsLowerNeedsTwoLevelsOrNoTile) {
    struct Case {
        int mine, other;
        bool lower;
    };
    // The other tile counts as lower from a difference of two levels: 3 against 1 passes, 3
    // against 2 does not. The rows with 0 show that the difference decides and not the sign of the
    // heights.
    const Case cases[] = {{3, 1, true}, {3, 2, false}, {3, 3, false}, {3, 4, false}, {0, -2, true}, {0, -1, false}};
    for (const Case& c : cases) {
        Tile me, other;
        me.height = c.mine;
        other.height = c.other;
        EXPECT_EQ(me.isLower(&other), c.lower) << c.mine << " against " << c.other;
    }
    Tile me;
    // Null is a valid argument here: a missing neighbour counts as lower.
    EXPECT_TRUE(me.isLower(nullptr));
}

TEST(TileSides, AddingTwiceReusesTheOneSideOfThatKind) {
    Tile t;
    EXPECT_FALSE(t.sides.has_value());
    t.addWall(IntVec2::left);
    t.addWall(IntVec2::left);
    ASSERT_TRUE(t.sides.has_value());
    ASSERT_EQ(t.sides->size(), 1u);
    Wall* wall = t.wall();
    ASSERT_NE(wall, nullptr);
    // A second wall adds its direction to the existing side, and a repeated direction is kept
    // twice, not merged.
    EXPECT_EQ(wall->directions, (std::vector<IntVec2>{IntVec2::left, IntVec2::left}));
    EXPECT_EQ(wall->tile, &t);

    t.addStep(IntVec2::up);
    t.addDoor(IntVec2::down);
    EXPECT_EQ(t.sides->size(), 3u);
    // Adding sides of other kinds must not move the wall: a pointer taken earlier still has to
    // point at it.
    EXPECT_EQ(t.wall(), wall);
    ASSERT_NE(t.step(), nullptr);
    EXPECT_EQ(t.step()->tile, &t);
    ASSERT_NE(t.door(), nullptr);
    EXPECT_EQ(t.door()->directions, std::vector<IntVec2>{IntVec2::down});
}

TEST(TileSides, LookupsNeverCreateASide) {
    Tile bare;
    EXPECT_EQ(bare.step(), nullptr);
    EXPECT_EQ(bare.getWall(IntVec2::left), nullptr);
    EXPECT_EQ(bare.getBackwardStep({1, 0}), nullptr);
    // The list of sides has no value until the first side is added, and a lookup must not give it
    // one.
    EXPECT_FALSE(bare.sides.has_value());

    Tile onlyDoor;
    onlyDoor.addDoor(IntVec2::up);
    EXPECT_EQ(onlyDoor.step(), nullptr);
    EXPECT_EQ(onlyDoor.wall(), nullptr);
    EXPECT_EQ(onlyDoor.getStep(IntVec2::up), nullptr);
    EXPECT_EQ(onlyDoor.sides->size(), 1u);
}

TEST(TileSides, WallsMatchForwardOnlyAndStepsMatchBothWays) {
    Tile t;
    t.addWall(IntVec2::right);
    t.addStep(IntVec2::right);
    struct Case {
        IntVec2 direction;
        bool wall, step;
    };
    // Right was added to both kinds. Left is its opposite, so it finds the step but not the wall;
    // up and zero find neither.
    const Case cases[] = {
        {IntVec2::right, true, true},
        {IntVec2::left, false, true},
        {IntVec2::up, false, false},
        {IntVec2::zero, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.getWall(c.direction) != nullptr, c.wall) << c.direction.toString();
        EXPECT_EQ(t.getStep(c.direction) != nullptr, c.step) << c.direction.toString();
    }
    EXPECT_EQ(t.getStep(IntVec2::left), t.step());
}

TEST(TileSides, BackwardStepNeedsAnExactOppositeDirection) {
    Tile t;
    t.addStep(IntVec2::up);
    t.addStep(IntVec2::left);
    struct Case {
        Vec2 movement;
        bool found;
    };
    // The steps point up and left, and a movement is found when its exact opposite is among them:
    // (1, 0) reverses left and (0, -1) reverses up. There is no tolerance and no normalising, so
    // (0.5, 0) and (1, 0.001) find nothing.
    const Case cases[] = {{{1.0f, 0.0f}, true},
                          {{0.5f, 0.0f}, false},
                          {{0.0f, -1.0f}, true},
                          {{-1.0f, 0.0f}, false},
                          {{1.0f, 0.001f}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(t.getBackwardStep(c.movement) != nullptr, c.found) << c.movement.x << "," << c.movement.y;
}

TEST(TileSides, DirectionTestsScanTheWholeList) {
    Side s;
    EXPECT_FALSE(s.isForward(IntVec2::up));
    EXPECT_FALSE(s.isForwardOrBackward(IntVec2::up));
    // Up stands second in the list, so finding it, or its reverse down, shows that the search goes
    // on past the first entry.
    s.directions = {IntVec2::left, IntVec2::up};
    EXPECT_TRUE(s.isForward(IntVec2::up));
    EXPECT_TRUE(s.isBackward(IntVec2::down));
    EXPECT_TRUE(s.isBackward(IntVec2::right));
    EXPECT_FALSE(s.isForward(IntVec2::down));
    EXPECT_TRUE(s.isForwardOrBackward(IntVec2::down));
    EXPECT_FALSE(s.isForwardOrBackward(IntVec2::create(1, 1)));
}

TEST(TileItems, AddItemReplacesTheEarlierOne) {
    Tile t;
    auto diamond = std::make_shared<Item>();
    auto key = std::make_shared<Item>();
    key->type = ItemType::Key;
    t.addItem(diamond);
    t.addItem(key);
    EXPECT_EQ(t.item, key);
    // The number behind Powerup is fixed here, so a change to the enum that shifts it fails the
    // test.
    EXPECT_EQ(static_cast<int>(ItemType::Powerup), 3);
}

} // namespace
} // namespace jf
