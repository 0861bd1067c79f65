/*
 * Rewrites level files in a temporary folder while the Game scene runs and checks what becomes of
 * the level on show. A change takes two steps: the new text goes to disk, then its path goes into
 * `feed`, which the scripted watcher hands to ContentWatch when polled. The fixture's step()
 * drives both the engine and the watch, because the harness's own run() advances only the engine.
 */
#include "flow/FlowHarness.h"
#include "platform/content/ContentWatch.h"

#include <deque>

using namespace jf;
using namespace jf::flow;

namespace {

// Reports what the test says changed, as the file watcher would.
class ScriptedWatcher : public FileWatcher {
public:
    explicit ScriptedWatcher(std::deque<std::string>& feed) : feed_(feed) {}
    // Copies the waiting paths, then empties the feed, so a path is reported by one poll and not
    // again by the next.
    std::vector<std::string> poll() override {
        std::vector<std::string> out(feed_.begin(), feed_.end());
        feed_.clear();
        return out;
    }
    const char* kind() const override { return "scripted"; }

private:
    // The fixture owns the queue; the reference lets paths pushed after setWatcher() still reach
    // this watcher.
    std::deque<std::string>& feed_;
};

const char* const LEVEL_TEXT = R"({
  "name": "NAME",
  "components": [ { "type": "Level" } ],
  "children": [
    {
      "name": "Solver",
      "components": [ { "type": "EmojiSolver" } ],
      "children": [ { "name": "Player", "position": [PLAYER_X, 0, 0], "components": [ { "type": "FixturePlayer" } ] } ]
    },
    { "template": "Levels/1/Part" }
  ]
})";

// Replaces the first match of each marker. The search is case-sensitive, so the "name" keys are
// passed over; 4 and 8 are the markers' lengths. playerX lands outside quotes and must be a JSON
// number: "2" gives [2, 0, 0].
std::string levelText(const std::string& name, const std::string& playerX) {
    std::string s = LEVEL_TEXT;
    s.replace(s.find("NAME"), 4, name);
    s.replace(s.find("PLAYER_X"), 8, playerX);
    return s;
}

class ContentReloadTest : public ::testing::Test {
protected:
    ContentReloadTest() : h(levels.path()) {
        test::writeFile(levels / "1/Level.json", levelText("First version", "1"));
        test::writeFile(levels / "1/Part.json", R"({"name": "Part v1"})");
        test::writeFile(levels / "2/Level.json", levelText("Level two", "1"));
    }

    GameManager& openLevel(bool play = false) {
        h.start();
        h.engine->service<ContentWatch>().setWatcher(std::make_unique<ScriptedWatcher>(feed));
        PlayerPrefs::setInt("LevelIndex", 1);
        GameManager& gm = h.openGame();
        // The transition's cover takes every tap until it is gone.
        step(0.5f);
        if (play) {
            h.pressFirstButton();
            step(0.1f);
        }
        return gm;
    }
    // Frames as the game loop runs them: the engine's, then the watch's.
    void step(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.5 seconds is 30 frames, and 0.1 is 6 even if
        // the product falls just under.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            h.engine->frame(1.0f / 60.0f);
            h.engine->service<ContentWatch>().update(1.0f / 60.0f);
        }
    }
    void change(const std::string& text) {
        test::writeFile(levels / "1/Level.json", text);
        feed.push_back("Levels/1/Level.json");
        step(0.5f);
    }
    // -1000 stands for no level or no player. No test places the player there, so a comparison
    // fails instead of crashing.
    float playerX() const {
        Level* level = h.gm().level();
        EmojiPlayer* p = level ? TransformUtils::find<EmojiPlayer>(&level->transform(), 3) : nullptr;
        return p ? p->transform().position().x : -1000.0f;
    }
    std::string panelText() const {
        for (GameObject* root : h.engine->activeScene().rootObjects())
            if (root->name() == "ReloadErrorPanel" && root->activeInHierarchy())
                if (Text* t = TransformUtils::find<Text>(&root->transform(), "Message"))
                    return t->text();
        return "(no panel)";
    }

    // Declared before h, whose constructor needs the path. The harness links its Levels folder to
    // this one, so files written later are seen by the running game.
    test::TempDir levels;
    FlowHarness h;
    std::deque<std::string> feed;
    LogCapture log;
};

class ContentReloadStageTest : public ContentReloadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ContentReloadStageTest, AChangedLevelFileReloadsInPlaceWithThePlayerAtTheStart) {
    const bool playing = GetParam();
    GameManager& gm = openLevel(playing);
    ASSERT_EQ(h.levelName(), "First version");
    ASSERT_EQ(gm.inPlay(), playing);
    // The Ref turns false once its object is gone, which a raw pointer would not show.
    Ref<Level> before(gm.level());
    // Moved off the first file's x of 1, so the 2 expected below can only come from the new file.
    gm.level()->transform().find("Solver/Player")->setPosition({5, 5, 0});

    change(levelText("Second version", "2"));

    EXPECT_FALSE(before) << "the old level is still in the scene";
    EXPECT_EQ(h.levelName(), "Second version");
    EXPECT_FLOAT_EQ(playerX(), 2.0f);
    EXPECT_EQ(gm.stage(), playing ? GameManager::Stage::Play : GameManager::Stage::StartScreen);
    EXPECT_EQ(gm.inPlay(), playing) << "play did not go on as it was";
    EXPECT_EQ(gm.levelIndex(), 1);
    EXPECT_EQ(panelText(), "(no panel)");
    EXPECT_EQ(unexpectedErrors(log), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Stages, ContentReloadStageTest, ::testing::Values(false, true),
                         [](const auto& stage) { return std::string(stage.param ? "InPlay" : "OnTheStartScreen"); });

// A part the level includes, and a file it does not use.
TEST_F(ContentReloadTest, AChangedPartReloadsTheLevelAndAnUnusedFileDoesNot) {
    GameManager& gm = openLevel();
    Ref<Level> first(gm.level());

    // This text is valid too, so a reload set off by mistake would succeed and turn `first` false.
    test::writeFile(levels / "2/Level.json", levelText("Level two, changed", "1"));
    feed.push_back("Levels/2/Level.json");
    step(0.5f);
    EXPECT_TRUE(first) << "a file the level does not use reloaded it";

    test::writeFile(levels / "1/Part.json", R"({"name": "Part v2"})");
    feed.push_back("Levels/1/Part.json");
    step(0.5f);
    EXPECT_FALSE(first) << "the level was not reloaded";
    ASSERT_NE(gm.level(), nullptr);
    EXPECT_NE(gm.level()->transform().find("Part v2"), nullptr);
    EXPECT_EQ(gm.level()->transform().find("Part v1"), nullptr);
}

TEST_F(ContentReloadTest, ABrokenChangeKeepsTheLastGoodLevelAndShowsWhereAndFixingItReloads) {
    GameManager& gm = openLevel();
    Ref<Level> good(gm.level());

    std::string broken = levelText("Broken version", "3");
    // Only the key is misspelt. The text is still well-formed JSON, so the error comes from
    // reading the Player object at /children/0/children/0, not from parsing.
    broken.replace(broken.find("\"position\""), 10, "\"positon\"");
    change(broken);

    EXPECT_TRUE(good) << "the last good level was let go";
    EXPECT_EQ(h.levelName(), "First version");
    const std::string shown = panelText();
    EXPECT_NE(shown.find("Levels/1/Level.json"), std::string::npos) << shown;
    EXPECT_NE(shown.find("/children/0/children/0"), std::string::npos) << shown;
    EXPECT_NE(gm.reloadError().find("Levels/1/Level.json: /children/0/children/0/positon"), std::string::npos)
        << gm.reloadError();

    change(levelText("Fixed version", "4"));
    EXPECT_EQ(h.levelName(), "Fixed version");
    EXPECT_FLOAT_EQ(playerX(), 4.0f);
    EXPECT_EQ(panelText(), "(no panel)");
    EXPECT_TRUE(gm.reloadError().empty());
}

} // namespace
