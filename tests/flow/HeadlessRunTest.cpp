#include "flow/FlowHarness.h"
#include "platform/app/Application.h"
#include "platform/render/Display.h"
#include "platform/render/Image.h"

#include <sstream>

using namespace jf;
using namespace jf::flow;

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
        shot = display_->readPixels();
        return display_->capturePng(path);
    }
    bool realTime() const override { return false; }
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
    options.screenshots.push_back({100, (h.data / "start.png").string()});
    AppHooks hooks;
    hooks.registerTypes = registerEverything;
    hooks.makeFrontend = [](const Options&, Engine& engine) { return std::make_unique<HeadlessFrontend>(engine); };
    LogCapture log;
    ASSERT_EQ(runApplication(options, hooks), 0);

    EXPECT_TRUE(std::filesystem::exists(h.data / "start.png"));
    EXPECT_TRUE(log.contains("social LevelStarted {\"Index\":1}"));
    EXPECT_EQ(PrefsStore(h.data / "prefs.json").getInt("LevelIndex"), 1);

    int levelStarted = 0, progressionStarts = 0;
    std::istringstream lines(test::readFile(h.data / "analytics.jsonl"));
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
    EXPECT_NEAR(top[0], 0x00, 12);
    EXPECT_NEAR(top[1], 0xCF, 12);
    EXPECT_NEAR(top[2], 0xF3, 12);
}

} // namespace
