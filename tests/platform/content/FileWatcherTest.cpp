/*
 * Runs the same expectations against two kinds of file watcher and then checks how ContentWatch
 * turns reported files into content changes. The watcher tests change real files in a temporary
 * folder and poll until the path turns up, relative to the watched folder. The ContentWatch tests
 * put in a watcher that replays a queue of reports, one batch a poll, and advance time by hand, so
 * the debounce and the dropping of loaded templates can be followed frame by frame.
 */
#include "platform/content/FileWatcher.h"

#include "platform/content/ContentWatch.h"
#include "platform/content/Resources.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace jf;

namespace {

struct WatcherKind {
    const char* name;
    std::function<std::unique_ptr<FileWatcher>(const std::filesystem::path&)> make;
};

class FileWatcherTest : public ::testing::TestWithParam<WatcherKind> {
protected:
    // The level file exists before the watcher is made, so the first test starts from a change to
    // a known file and not from a new one.
    void SetUp() override {
        std::filesystem::create_directories(dir / "Levels" / "1");
        test::writeFile(dir / "Levels" / "1" / "Level.json", "{}");
        watcher = GetParam().make(dir.path());
        // A fatal failure during set-up keeps the test body from running, so the tests use
        // `watcher` without checking it.
        ASSERT_NE(watcher, nullptr) << GetParam().name << " watcher could not start";
    }

    // Polls for up to five seconds until `file` is reported; the wait bounds a missing event, it
    // times nothing.
    bool reported(const std::string& file) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            // Whatever else the same poll returned is thrown away on a match, so a test cannot
            // wait for two files of one batch with two calls.
            for (const std::string& f : watcher->poll())
                if (f == file)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Declared before the watcher, so the watcher is destroyed first and the folder object after
    // it.
    test::TempDir dir;
    std::unique_ptr<FileWatcher> watcher;
};

TEST_P(FileWatcherTest, ReportsAWriteARenameOverAndADelete) {
    const std::filesystem::path level = dir / "Levels" / "1" / "Level.json";
    // Goes from the 2 characters of "{}" to 19, and the next save is longer still, so each save
    // also changes the file's size.
    test::writeFile(level, "{\"name\": \"written\"}");
    EXPECT_TRUE(reported("Levels/1/Level.json")) << "a write";

    // How editors save: the new text goes to another file that is then renamed over the old one.
    test::writeFile(dir / "Levels" / "1" / ".Level.json.swp", "{\"name\": \"renamed over, a longer text\"}");
    std::filesystem::rename(dir / "Levels" / "1" / ".Level.json.swp", level);
    EXPECT_TRUE(reported("Levels/1/Level.json")) << "a rename over";

    std::filesystem::remove(level);
    EXPECT_TRUE(reported("Levels/1/Level.json")) << "a delete";
}

TEST_P(FileWatcherTest, ReportsFilesInAFolderMadeAfterItStarted) {
    std::filesystem::create_directories(dir / "Prefabs");
    // The folder must be seen before the file in it is, or its events are lost to any watcher.
    watcher->poll();
    // Gives a folder event that had not arrived at the first poll time to reach the second.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    watcher->poll();
    test::writeFile(dir / "Prefabs" / "Ball.json", "{}");
    EXPECT_TRUE(reported("Prefabs/Ball.json"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileWatcherTest,
                         ::testing::Values(WatcherKind{"inotify", makeNotifyingWatcher},
                                           WatcherKind{"polling",
                                                       [](const std::filesystem::path& root) {
                                                           return std::make_unique<PollingWatcher>(
                                                               root, std::chrono::milliseconds(0));
                                                       }}),
                         [](const auto& kind) { return std::string(kind.param.name); });

// A watcher the test feeds by hand.
class ScriptedWatcher : public FileWatcher {
public:
    // Holds the test's queue by reference, so a test can refill it after ContentWatch has taken
    // ownership of the watcher. The queue has to be alive at each poll.
    explicit ScriptedWatcher(std::deque<std::vector<std::string>>& feed) : feed_(feed) {}
    std::vector<std::string> poll() override {
        if (feed_.empty())
            return {};
        auto next = feed_.front();
        feed_.pop_front();
        return next;
    }
    const char* kind() const override { return "scripted"; }

private:
    std::deque<std::vector<std::string>>& feed_;
};

class ContentWatchTest : public ::testing::Test {
protected:
    // Level 1 includes Pair and Pair includes Ball, so a change to Ball reaches the level only
    // through two steps. Level 2 includes nothing and serves as the control.
    ContentWatchTest() : engine(EngineConfig{assets.path(), data.path()}) {
        test::writeFile(assets / "Prefabs/Ball.json", "{\"name\": \"Ball\"}");
        test::writeFile(assets / "Prefabs/Pair.json",
                        "{\"name\": \"Pair\", \"children\": [{\"template\": \"Prefabs/Ball\"}]}");
        test::writeFile(assets / "Levels/1/Level.json",
                        "{\"name\": \"L\", \"children\": [{\"template\": \"Prefabs/Pair\"}]}");
        test::writeFile(assets / "Levels/2/Level.json", "{\"name\": \"Other\"}");
        auto& watch = engine.service<ContentWatch>();
        watch.setWatcher(std::make_unique<ScriptedWatcher>(feed));
        watch.addListener([this](const ContentChange& c) { changes.push_back(c); });
    }
    // Updates ContentWatch alone, in steps of a sixtieth of a second, so the time that passes does
    // not depend on the machine.
    void step(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.service<ContentWatch>().update(1.0f / 60.0f);
    }

    // Both folders stand before the engine because its initialiser reads their paths, and members
    // are initialised in the order of declaration.
    test::TempDir assets;
    test::TempDir data;
    Engine engine;
    std::deque<std::vector<std::string>> feed;
    std::vector<ContentChange> changes;
};

TEST_F(ContentWatchTest, WaitsUntilAFileIsQuietAndReportsItOnce) {
    // An editor's save: the rename and the write come in frames one after the other.
    feed = {{"Levels/2/Level.json"}, {"Levels/2/Level.json", "Levels/2/.Level.json.swp"}, {"Levels/2/Level.json"}};
    step(3);
    EXPECT_TRUE(changes.empty()) << "reported before the file was quiet";
    // The debounce time in frames, rounded down, plus one to get past it: 0.25 seconds would give
    // 15 + 1 = 16.
    step(static_cast<int>(ContentWatch::DEBOUNCE_SECONDS * 60.0f) + 1);
    ASSERT_EQ(changes.size(), 1u);
    // Three batches name the same file, yet it is listed once, as a resource path without its
    // extension, and the swap file of the second batch is absent.
    EXPECT_EQ(changes[0].changed, std::vector<std::string>{"Levels/2/Level"});
    step(60);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(ContentWatchTest, DropsTheChangedTemplateAndEveryTemplateThatIncludesIt) {
    Resources& res = engine.service<Resources>();
    auto level = res.get("Levels/1/Level");
    auto other = res.get("Levels/2/Level");
    res.get("Prefabs/Pair");
    auto ball = res.get("Prefabs/Ball");
    ASSERT_TRUE(level && other && ball);

    // The feed only says that the file changed. The text must really differ on disk, as the last
    // checks load it again.
    test::writeFile(assets / "Prefabs/Ball.json", "{\"name\": \"Bigger ball\"}");
    feed = {{"Prefabs/Ball.json"}};
    step(30);
    ASSERT_EQ(changes.size(), 1u);
    auto dropped = changes[0].dropped;
    std::sort(dropped.begin(), dropped.end());
    EXPECT_EQ(dropped, (std::vector<std::string>{"Levels/1/Level", "Prefabs/Ball", "Prefabs/Pair"}));
    EXPECT_EQ(res.get("Prefabs/Ball")->root["name"], "Bigger ball");
    // Compares what `get` returns and not the contents: a dropped level is loaded afresh and
    // differs from `level`, while level 2 must still give the same one.
    EXPECT_NE(res.get("Levels/1/Level"), level) << "the including level was kept";
    EXPECT_EQ(res.get("Levels/2/Level"), other) << "a level that does not use the ball was dropped";
}

} // namespace
