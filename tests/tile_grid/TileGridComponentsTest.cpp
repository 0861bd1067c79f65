/*
 * Checks the path from a JSON template on disk to components on a live object. A test writes its
 * template files into a temporary assets folder, starts an engine on that folder, loads the board
 * template and instantiates it. One case expects the named components and the nested streak
 * template to be in place; the other expects a reference that leads nowhere to surface as an
 * error.
 */
#include "tile_grid/TileGridComponents.h"

#include "platform/content/ContentError.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "support/TestSupport.h"
#include "tile_grid/FloorStreakManager.h"
#include "tile_grid/InputManager.h"
#include "tile_grid/TileComponent.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

class TileGridTemplates : public ::testing::Test {
protected:
    test::TempDir assets;
    void SetUp() override {
        registerTileGridComponents();
        test::writeFile(assets / "Prefabs/Streak.json", R"({"name": "Streak"})");
    }
};

TEST_F(TileGridTemplates, ATemplateCarriesTheTileGridComponentsAndTheStreakTemplate) {
    test::writeFile(assets / "Prefabs/Board.json", R"({
        "name": "Board",
        "components": [
            {"type": "InputManager"},
            {"type": "FloorStreakManager", "streakPrefabMesh": "Prefabs/Streak"},
            {"type": "TileComponent"}
        ]})");
    Engine engine(EngineConfig{assets.path(), assets.path()});
    auto tmpl = Resources::load("Prefabs/Board");
    ASSERT_TRUE(tmpl);
    GameObject& board = instantiate(*tmpl);
    ASSERT_NE(board.getComponent<InputManager>(), nullptr);
    ASSERT_NE(board.getComponent<TileComponent>(), nullptr);
    auto* streaks = board.getComponent<FloorStreakManager>();
    ASSERT_NE(streaks, nullptr);
    ASSERT_TRUE(streaks->streakPrefabMesh);
    EXPECT_EQ(streaks->streakPrefabMesh.path(), "Prefabs/Streak");
}

TEST_F(TileGridTemplates, AMissingStreakTemplateIsAContentError) {
    test::writeFile(assets / "Prefabs/Board.json", R"({
        "name": "Board",
        "components": [{"type": "FloorStreakManager", "streakPrefabMesh": "Prefabs/Nowhere"}]})");
    Engine engine(EngineConfig{assets.path(), assets.path()});
    // Loading the board succeeds although the template it refers to has no file; the bad reference
    // shows only when instantiate builds the components.
    auto tmpl = Resources::load("Prefabs/Board");
    ASSERT_TRUE(tmpl);
    EXPECT_THROW(instantiate(*tmpl), ContentError);
    // The failed build must leave nothing half made behind, so the scene has no root object.
    EXPECT_EQ(engine.activeScene().rootCount(), 0);
}

} // namespace
} // namespace jf
