/*
 * Runs the whole application through runApplication with a headless frontend and judges it from
 * outside, by its exit code, its log, the files in the data folder and the pixels of the captured
 * frame. The first test fills in its own Options and AppHooks; the others use HeadlessRun, which
 * holds a temporary data folder and counts the frames that ran. Assets folders with one broken
 * scene or level are put together from copies and symlinks before such a run. The picture reaches
 * the tests through a static Image, because the application owns the frontend.
 */
#include "flow/FlowHarness.h"
#include "platform/app/Application.h"
#include "platform/render/Display.h"
#include "platform/render/Image.h"

#include <sstream>

using namespace jf;
using namespace jf::flow;
namespace fs = std::filesystem;

namespace {

// The app's main loop with a headless display, as `jellyfall --headless` runs it.
class HeadlessFrontend : public Frontend {
public:
    explicit HeadlessFrontend(Engine& engine) : display_(Display::create({540, 960, true})) {
        display_->attach(engine);
    }
    bool pumpEvents(Input& input) override { return display_->pumpEvents(input); }
    void present() override { display_->present(); }
    bool capturePng(const std::string& path) override {
        // The pixels are kept before the file is written, so tests can check colours without
        // decoding a PNG. A later capture replaces this one.
        shot = display_->readPixels();
        return display_->capturePng(path);
    }
    bool realTime() const override { return false; }
    // Static because ownership of the frontend passes to the application and no test holds it. The
    // picture also stays from one test to the next, so it only means something after a run that
    // reached its capture frame.
    static inline Image shot;

private:
    std::unique_ptr<Display> display_;
};

TEST(HeadlessRunTest, BootsIntoTheStartScreenOfLevelOneAndLeavesThePreferencesAndTheEvents) {
    FlowHarness h; // for its assets folder of fixture levels
    Options options;
    options.headless = true;
    options.frames = 120;
    options.dataDir = h.data.path().string();
    options.assetsDir = h.assets.path().string();
    // Frame 100 lies inside the 120 frames of the run, so the capture is reached.
    options.screenshots.push_back({100, (h.data / "start.png").string()});
    AppHooks hooks;
    hooks.registerTypes = registerEverything;
    hooks.makeFrontend = [](const Options&, Engine& engine) { return std::make_unique<HeadlessFrontend>(engine); };
    // Made before the run, so that it catches what start-up logs.
    LogCapture log;
    ASSERT_EQ(runApplication(options, hooks), 0);

    EXPECT_TRUE(std::filesystem::exists(h.data / "start.png"));
    EXPECT_TRUE(log.contains("social LevelStarted {\"Index\":1}"));
    // A second store reads the file back from disk, which shows that the run wrote the number out.
    EXPECT_EQ(PrefsStore(h.data / "prefs.json").getInt("LevelIndex"), 1);

    int levelStarted = 0, progressionStarts = 0;
    std::istringstream lines(test::readFile(h.data / "analytics.jsonl"));
    // Each line is a JSON object of its own. Other events are passed over, and a second report of
    // either start would make its count 2.
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["event"] == "LevelStarted" && j["fields"]["Index"] == 1)
            ++levelStarted;
        if (j["event"] == "Progression" && j["fields"]["status"] == "Start" && j["fields"]["progression01"] == "1")
            ++progressionStarts;
    }
    EXPECT_EQ(levelStarted, 1);
    EXPECT_EQ(progressionStarts, 1);

    // The top of the start screen is the start-screen blue.
    const Image& shot = HeadlessFrontend::shot;
    ASSERT_GT(shot.width, 0);
    const std::uint8_t* top = shot.pixel(20, 20);
    // Each channel may be off by 12: green 0xCF is 207, so 195 to 219 passes.
    EXPECT_NEAR(top[0], 0x00, 12);
    EXPECT_NEAR(top[1], 0xCF, 12);
    EXPECT_NEAR(top[2], 0xF3, 12);
}

// Runs the app headless for `frames` frames on `assets`, with a picture of frame `shotFrame`.
struct HeadlessRun {
    explicit HeadlessRun(const fs::path& assets, int frames = 120, int shotFrame = 100) {
        options.headless = true;
        options.frames = frames;
        options.dataDir = data.path().string();
        options.assetsDir = assets.string();
        options.screenshots.push_back({shotFrame, (data / "shot.png").string()});
        hooks.registerTypes = registerEverything;
        hooks.makeFrontend = [](const Options&, Engine& engine) { return std::make_unique<HeadlessFrontend>(engine); };
        // The hook and the system it adds both keep `this`, so a HeadlessRun must not be copied or
        // moved before run() returns.
        hooks.onEngineReady = [this](Engine& engine, const Options&) {
            engine.addSystem(Phase::Late, 0, [this](float) { ++framesRun; });
        };
    }
    // Options are read only here, so a test can still change them after construction, as the
    // broken level test does with `level`.
    int run() { return runApplication(options, hooks); }

    test::TempDir data;
    Options options;
    AppHooks hooks;
    int framesRun = 0;
};

// The real scenes and prefabs, with `scene` replaced by `json`, and the flow fixtures' levels.
void makeAssets(const fs::path& assets, const std::string& scene, const std::string& json) {
    fs::create_directories(assets / "Scenes");
    // The scenes are copied, not linked, because one of them is overwritten next; through a link
    // the write would land in the real assets.
    for (const char* name : {"Boot", "Game"})
        fs::copy_file(test::assetsDir() / "Scenes" / (std::string(name) + ".json"),
                      assets / "Scenes" / (std::string(name) + ".json"));
    test::writeFile(assets / "Scenes" / (scene + ".json"), json);
    fs::create_directory_symlink(test::assetsDir() / "Prefabs", assets / "Prefabs");
    fs::create_directory_symlink(test::fixturesDir() / "flow" / "Levels", assets / "Levels");
}

struct BrokenSceneCase {
    const char* scene;
    const char* json;
    const char* where; // file and JSON path in the error
};

class BrokenSceneRunTest : public ::testing::TestWithParam<BrokenSceneCase> {};

TEST_P(BrokenSceneRunTest, EndsAtOnceWithExitOneAndAnErrorNamingTheFileAndTheJsonPath) {
    const BrokenSceneCase& c = GetParam();
    test::TempDir assets;
    makeAssets(assets.path(), c.scene, c.json);
    HeadlessRun run(assets.path());
    LogCapture log;
    EXPECT_EQ(run.run(), 1);
    EXPECT_LT(run.framesRun, 30); // ended, not left running on a black screen
    // For the Boot case this gives "<assets>/Scenes/Boot.json: /objects/0/colour: unknown key".
    // The Game case stops after the JSON path and leaves the wording of the reason open.
    const std::string where = (assets / "Scenes" / c.scene).string() + ".json: " + c.where;
    const std::vector<std::string> errors = log.texts(LogLevel::Error);
    // Exactly one error, so a failure is not reported twice. The assertion also guards errors[0]
    // below.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(where), std::string::npos) << errors[0];
    EXPECT_FALSE(fs::exists(run.data / "shot.png"));
}

// The scene name becomes the test's name, so it must be unique here and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenes, BrokenSceneRunTest,
    ::testing::Values(BrokenSceneCase{"Boot",
                                      R"({"name": "Boot", "objects": [{"name": "Loader", "colour": "#FF0000"}]})",
                                      "/objects/0/colour: unknown key"},
                      BrokenSceneCase{"Game",
                                      R"({"name": "Game", "objects": [{"name": "GameManager",
                            "components": [{"type": "GameManager", "gameStartUiPrefab": 5}]}]})",
                                      "/objects/0/components/0/gameStartUiPrefab: "}),
    [](const ::testing::TestParamInfo<BrokenSceneCase>& p) { return std::string(p.param.scene); });

TEST(HeadlessRunTest, StartingAtABrokenLevelShowsTheLevelErrorScreenAndTheRunGoesOn) {
    MixedLevels levels("UnknownKey");
    test::TempDir assets;
    fs::create_directory_symlink(test::assetsDir() / "Scenes", assets / "Scenes");
    fs::create_directory_symlink(test::assetsDir() / "Prefabs", assets / "Prefabs");
    fs::create_directory_symlink(levels.dir.path(), assets / "Levels");
    HeadlessRun run(assets.path());
    run.options.level = 3;
    LogCapture log;
    EXPECT_EQ(run.run(), 0);
    // All the frames asked for were run, so the capture at frame 100 replaced any picture left by
    // an earlier test.
    EXPECT_EQ(run.framesRun, 120);
    EXPECT_TRUE(log.contains("Level 3 could not be loaded: "));
    EXPECT_EQ(PrefsStore(run.data / "prefs.json").getInt("LevelIndex"), 3);

    // The top of the picture is the error screen's coral, not the blank of the sky.
    const Image& shot = HeadlessFrontend::shot;
    ASSERT_GT(shot.width, 0);
    const std::uint8_t* top = shot.pixel(20, 20);
    EXPECT_NEAR(top[0], 0xF2, 12);
    EXPECT_NEAR(top[1], 0x6B, 12);
    EXPECT_NEAR(top[2], 0x5B, 12);
}

} // namespace
