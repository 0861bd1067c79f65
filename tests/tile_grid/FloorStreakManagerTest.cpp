/*
 * Feeds tile moves to a FloorStreakManager and checks the list of streaks it keeps, the planes it
 * makes for them and the rectangles it draws. A move in the same direction and at the same height
 * stretches the last streak; a turn finishes that streak and starts one from its end. A finished
 * run that retraces the one before it is dropped from the list. The fixture swaps in a canvas that
 * records calls, so no renderer is needed, while the last two tests go through real templates and
 * meshes. Streak positions are in tiles counted from the map's start.
 */
#include "tile_grid/FloorStreakManager.h"

#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderComponents.h"
#include "support/TestSupport.h"
#include "tile_grid/StreakCanvas.h"
#include "tile_grid/TileMap.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace jf {
namespace {

// Stands in for the renderer: planes are plain objects, rectangles are recorded per plane.
class RecordingCanvas : public StreakCanvas {
public:
    GameObject& createPlane(const Prefab&, Transform* parent, Vec3 worldPosition, Color emission) override {
        // Throws before an object exists, so a failed create leaves nothing to clean up.
        if (failCreate)
            throw std::logic_error("no template");
        GameObject& g = Engine::current().createObject("StreakPlane", parent);
        g.transform().setPosition(worldPosition);
        emissions.push_back(emission);
        return g;
    }
    void setRectangle(GameObject& plane, float x, float y, float width, float height) override {
        if (failDraw)
            throw std::logic_error("no mesh filter");
        // A redraw of the same plane replaces its entry, so rects holds the latest rectangle.
        rects[plane.instanceId()] = Rect{x, y, width, height};
        ++draws;
    }
    bool failCreate = false;
    bool failDraw = false;
    std::vector<Color> emissions;
    std::map<std::uint64_t, Rect> rects;
    int draws = 0;
};

class FloorStreaks : public ::testing::Test {
protected:
    Engine engine;
    std::shared_ptr<RecordingCanvas> canvas = std::make_shared<RecordingCanvas>();
    GameObject& level = engine.createObject("Level");
    GameObject& managerObject = engine.createObject("Streaks", &level.transform());
    FloorStreakManager& manager = managerObject.addComponent<FloorStreakManager>();
    TileMap map{8, 8};
    LogCapture log;

    void SetUp() override {
        manager.canvas = canvas;
        // A start away from (0, 0) shows whether positions are taken from start: tile(2, 0) has
        // map coordinate (3, 1) but must give a streak at (2, 0).
        map.start = IntVec2::create(1, 1);
    }
    // The tile at (x, y) from start, made on first use.
    Tile& tile(int x, int y, int height = 0) {
        // An existing tile is returned as it is, and the height argument is then ignored.
        Tile* existing = map.get(x + map.start.x, y + map.start.y);
        if (existing)
            return *existing;
        auto t = std::make_shared<Tile>();
        t->coord = IntVec2::create(x + map.start.x, y + map.start.y);
        t->height = height;
        // The map holds the shared tile, which keeps the returned reference valid after t goes out
        // of scope.
        map.setTile(t);
        return *t;
    }
    Rect rectOf(const Streak& s) { return canvas->rects.at(s.plane->instanceId()); }
    void move(int x, int y, IntVec2 dir, Vec2 mod = {}, int height = 0) {
        manager.move(&tile(x, y, height), mod, dir, Color::red());
    }
};

void expectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.width, expected.width, 1e-5f);
    EXPECT_NEAR(actual.height, expected.height, 1e-5f);
}

TEST_F(FloorStreaks, TheFirstMoveStartsAStreakOnThatTile) {
    move(2, 0, IntVec2::right);
    ASSERT_EQ(manager.streaks().size(), 1u);
    const Streak& s = *manager.streaks()[0];
    EXPECT_EQ(s.start, IntVec2::create(2, 0));
    EXPECT_EQ(s.end, IntVec2::create(2, 0));
    ASSERT_TRUE(s.plane);
    // The plane stands 0.1 above the floor, and a one-tile run reaches 0.4 each way from the
    // tile's centre.
    EXPECT_EQ(s.plane->transform().position(), Vec3(2, 0.1f, 0));
    EXPECT_EQ(s.plane->transform().parent(), &level.transform()) << "planes go beside the manager";
    expectRect(rectOf(s), {-0.4f, -0.4f, 0.8f, 0.8f});
    EXPECT_EQ(log.count("Adding streak. Count: 1"), 1);
    ASSERT_EQ(canvas->emissions.size(), 1u);
    // The emission is a fixed colour; the red passed to move does not show up in it.
    EXPECT_NEAR(canvas->emissions[0].r, 252 / 255.0f, 1e-6f);
    EXPECT_NEAR(canvas->emissions[0].g, 218 / 255.0f, 1e-6f);
    EXPECT_NEAR(canvas->emissions[0].b, 182 / 255.0f, 1e-6f);
    EXPECT_EQ(canvas->emissions[0].a, 1.0f);
}

TEST_F(FloorStreaks, ASameDirectionMoveExtendsTheLastStreak) {
    move(2, 0, IntVec2::right);
    move(3, 0, IntVec2::right, {0.25f, 0});
    ASSERT_EQ(manager.streaks().size(), 1u);
    const Streak& s = *manager.streaks()[0];
    EXPECT_EQ(s.end, IntVec2::create(3, 0));
    EXPECT_EQ(s.modPosition, Vec2(0.25f, 0));
    // Width is 0.8 for one tile, plus 1 for the step, plus 0.25 of progress beyond the centre:
    // 2.05.
    expectRect(rectOf(s), {-0.4f, -0.4f, 2.05f, 0.8f});
    EXPECT_EQ(log.count("Adding streak. Count: 2"), 0);
}

TEST_F(FloorStreaks, RectanglesFollowTheRunInEveryDirection) {
    struct Case {
        IntVec2 start, end;
        Vec2 mod;
        Rect expected;
    };
    // Rectangles are relative to the start tile, and x and y are the low corner whichever way the
    // run goes. Down from 3 to 1 with -0.5 of progress gives y = -0.4 - 2 - 0.5 = -2.9 and height
    // 0.8 + 2 + 0.5 = 3.3.
    const Case cases[] = {
        {IntVec2::create(3, 0), IntVec2::create(2, 0), {}, {-1.4f, -0.4f, 1.8f, 0.8f}},         // going left
        {IntVec2::create(0, 0), IntVec2::create(0, 2), {0, 0.5f}, {-0.4f, -0.4f, 0.8f, 3.3f}},  // up, past centre
        {IntVec2::create(0, 3), IntVec2::create(0, 1), {0, -0.5f}, {-0.4f, -2.9f, 0.8f, 3.3f}}, // down
        {IntVec2::create(1, 1), IntVec2::create(1, 1), {-0.25f, 0}, {-0.65f, -0.4f, 1.05f, 0.8f}},
    };
    for (const Case& c : cases) {
        // The direction is right in each case and the plane is null, so the result must come from
        // start, end and modPosition.
        Streak s(c.start, c.end, 0, IntVec2::right, nullptr);
        s.modPosition = c.mod;
        expectRect(s.getRect(), c.expected);
    }
}

TEST_F(FloorStreaks, ATurnFinishesTheRunAndContinuesFromItsEnd) {
    move(0, 0, IntVec2::right);
    move(2, 0, IntVec2::right, {0.4f, 0});
    // The corner tile (2, 0) is shared: the second run starts there although this move names (2,
    // 1). Finishing the first run clears its 0.4, so its width drops from 3.2 to 2.8.
    move(2, 1, IntVec2::up, {0, 0.1f});
    ASSERT_EQ(manager.streaks().size(), 2u);
    const Streak& first = *manager.streaks()[0];
    const Streak& second = *manager.streaks()[1];
    EXPECT_EQ(first.modPosition, Vec2(0, 0));
    expectRect(rectOf(first), {-0.4f, -0.4f, 2.8f, 0.8f}); // redrawn without the progress
    EXPECT_EQ(second.start, IntVec2::create(2, 0));
    EXPECT_EQ(second.end, IntVec2::create(2, 1));
    EXPECT_EQ(second.movementDirection, IntVec2::up);
    EXPECT_EQ(second.plane->transform().position(), Vec3(2, 0.1f, 0));
    EXPECT_EQ(log.count("Adding streak. Count: 2"), 1);
}

TEST_F(FloorStreaks, AChangeOfLevelStartsAfreshOnTheNewTile) {
    move(0, 0, IntVec2::right);
    // Direction and row are unchanged, so the height alone forces the new streak. It starts on the
    // upper tile, unlike a turn, which starts from the old run's end.
    move(1, 0, IntVec2::right, {}, 1);
    ASSERT_EQ(manager.streaks().size(), 2u);
    const Streak& upper = *manager.streaks()[1];
    EXPECT_EQ(upper.start, IntVec2::create(1, 0));
    EXPECT_EQ(upper.height, 1);
    EXPECT_NEAR(upper.plane->transform().position().y, 1.1f, 1e-6f);
}

TEST_F(FloorStreaks, ARunTravelledBackIsPoppedWhenItIsFinished) {
    move(0, 0, IntVec2::right);
    move(3, 0, IntVec2::right); // A -> B
    move(3, 0, IntVec2::left);  // turn back at B
    move(0, 0, IntVec2::left);  // B -> A
    ASSERT_EQ(manager.streaks().size(), 2u);
    // Taken now because the pop below removes the streak that leads to it.
    GameObject* backPlane = manager.streaks()[1]->plane.get();
    ASSERT_NE(backPlane, nullptr);

    move(0, 1, IntVec2::up); // the next turn finishes B -> A, the same run as A -> B
    EXPECT_EQ(log.count("Popping streak. Count: 1"), 1);
    ASSERT_EQ(manager.streaks().size(), 2u); // the first run and the new upward one
    EXPECT_EQ(manager.streaks()[0]->start, IntVec2::create(0, 0));
    EXPECT_EQ(manager.streaks()[1]->start, IntVec2::create(0, 0)) << "continues from the popped run's end";
    EXPECT_EQ(manager.streaks()[1]->movementDirection, IntVec2::up);
    // Gives a removal time to take effect before the planes are counted.
    engine.frame(1.0f / 60);
    EXPECT_EQ(backPlane->name(), "StreakPlane") << "the popped run's plane stays in the scene";
    EXPECT_EQ(level.transform().childCount(), 4); // manager + three planes
}

TEST_F(FloorStreaks, ADifferentRunIsNotPopped) {
    move(0, 0, IntVec2::right);
    move(2, 0, IntVec2::right);
    move(2, 0, IntVec2::left);
    // The way back is (2, 0) to (1, 0) while the way out was (0, 0) to (2, 0), so the ends do not
    // match and the run stays.
    move(1, 0, IntVec2::left); // only half-way back
    move(1, 1, IntVec2::up);
    EXPECT_EQ(log.count("Popping streak. Count: 1"), 0);
    EXPECT_EQ(manager.streaks().size(), 3u);
}

TEST_F(FloorStreaks, AStreakThatCannotBeDrawnIsNotAdded) {
    canvas->failDraw = true;
    // The plane has been created by the time drawing fails. The error reaches the caller, the list
    // stays empty and the plane is taken out again.
    EXPECT_THROW(move(0, 0, IntVec2::right), std::logic_error);
    EXPECT_TRUE(manager.streaks().empty());
    EXPECT_FALSE(log.contains("Adding streak. Count: 1"));
    engine.frame(1.0f / 60);
    EXPECT_EQ(level.transform().childCount(), 1) << "the half-made plane is removed";

    canvas->failDraw = false;
    canvas->failCreate = true;
    EXPECT_THROW(move(0, 0, IntVec2::right), std::logic_error);
    EXPECT_TRUE(manager.streaks().empty());
}

TEST_F(FloorStreaks, AnAbsentTileIsACallerError) {
    EXPECT_THROW(manager.move(nullptr, {}, IntVec2::right, Color::red()), std::invalid_argument);
    Tile loose;
    EXPECT_THROW(manager.move(&loose, {}, IntVec2::right, Color::red()), std::logic_error);
}

TEST_F(FloorStreaks, WithoutATemplateTheEngineCanvasRefusesToCreateAPlane) {
    // Neither a canvas nor a streakPrefabMesh is set here, so the manager falls back on its own
    // canvas.
    FloorStreakManager& plain = engine.createObject("Plain").addComponent<FloorStreakManager>();
    EXPECT_THROW(plain.move(&tile(0, 0), {}, IntVec2::right, Color::red()), std::logic_error);
    EXPECT_TRUE(plain.streaks().empty());
}

TEST(FloorStreaksOnTheRenderer, APlaneIsACopyOfTheTemplateWithItsOwnEmissionAndARectangleMesh) {
    registerRenderComponents();
    test::TempDir assets;
    test::writeFile(assets / "Prefabs/Streak.json", R"({"name": "Streak", "components": [
        {"type": "MeshFilter"}, {"type": "MeshRenderer", "material": {"color": "#FFFFFF"}}]})");
    Engine engine(EngineConfig{assets.path(), assets.path()});
    FloorStreakManager& manager = engine.createObject("Streaks").addComponent<FloorStreakManager>();
    manager.streakPrefabMesh.tmpl = Resources::load("Prefabs/Streak");
    ASSERT_TRUE(manager.streakPrefabMesh);

    // The map's start keeps its default, so the tile's own coordinate (2, 0) is the expected
    // position.
    TileMap map(4, 4);
    auto t = std::make_shared<Tile>();
    t->coord = IntVec2::create(2, 0);
    map.setTile(t);
    manager.move(t.get(), {}, IntVec2::right, Color::red());

    ASSERT_EQ(manager.streaks().size(), 1u);
    GameObject* plane = manager.streaks()[0]->plane.get();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->transform().position(), Vec3(2, 0.1f, 0));
    Color emission = plane->getComponent<MeshRenderer>()->material()->getColor("_EmissionColor");
    EXPECT_NEAR(emission.g, 218 / 255.0f, 1e-6f);
    const auto& mesh = plane->getComponent<MeshFilter>()->sharedMesh;
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name(), "ScriptedMesh");
    ASSERT_EQ(mesh->vertexCount(), 4);
    // Vertices 0 and 2 are opposite corners of the 0.8 square. The rectangle's y runs along the
    // mesh's z, since the plane lies flat.
    EXPECT_NEAR(mesh->vertices()[0].x, -0.4f, 1e-6f);
    EXPECT_NEAR(mesh->vertices()[2].x, 0.4f, 1e-6f);
    EXPECT_NEAR(mesh->vertices()[2].z, 0.4f, 1e-6f);
}

TEST(FloorStreaksOnTheRenderer, ATemplateWithoutMeshPartsIsRefusedAndLeavesNothingBehind) {
    registerRenderComponents();
    test::TempDir assets;
    test::writeFile(assets / "Prefabs/Bare.json", R"({"name": "Bare"})");
    Engine engine(EngineConfig{assets.path(), assets.path()});
    FloorStreakManager& manager = engine.createObject("Streaks").addComponent<FloorStreakManager>();
    manager.streakPrefabMesh.tmpl = Resources::load("Prefabs/Bare");
    TileMap map(1, 1);
    auto t = std::make_shared<Tile>();
    map.setTile(t);
    EXPECT_THROW(manager.move(t.get(), {}, IntVec2::right, Color::red()), std::logic_error);
    EXPECT_TRUE(manager.streaks().empty());
    engine.frame(1.0f / 60);
    // The manager has no parent, so a leftover plane would be a second root.
    EXPECT_EQ(engine.activeScene().rootCount(), 1);
}

} // namespace
} // namespace jf
