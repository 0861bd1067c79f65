/*
 * Runs the whole application in process through runApplication, on an empty scene in a temporary
 * folder with a fake window, and checks exit codes, messages and the files left behind. The
 * fixture's fields are settings: a test fills them in first, and the makeFrontend hook reads them
 * when the run asks for its frontend. Systems added in onEngineReady look into the run while it
 * goes. The tests tell apart 2 for an output refused before the run starts, 1 for an output that
 * fails during it, and 0 for a run whose outputs all arrived.
 */
#include "platform/app/Application.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/render/Image.h"
#include "platform/render/ImageEncoding.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace jf;
namespace fs = std::filesystem;

namespace {

// No window: pictures are small real PNGs, or fail the way a test asks.
class FakeFrontend : public Frontend {
public:
    // Works writes a whole PNG and returns true; Fails logs an error, writes nothing and returns
    // false; Torn writes half of the PNG but still returns true, so the caller can learn of the
    // damage only from the file itself.
    enum class Capture { Works, Fails, Torn };
    FakeFrontend(Capture capture, int quitBeforeFrame) : capture_(capture), quitBefore_(quitBeforeFrame) {}
    bool pumpEvents(Input&) override {
        // The change is reported before the frame is counted, so an entry for 3 arrives ahead of
        // the fourth frame, frames being counted from 0 here.
        if (auto it = background.find(frame_); it != background.end() && handler_)
            handler_(it->second);
        // The comparison uses the number before the increment. With quitBefore_ at 5, the calls
        // for frames 0 to 4 return true and the sixth returns false, so five frames run. The
        // fixture's default of -1 never matches, because frame_ starts at 0.
        return frame_++ != quitBefore_;
    }
    void setBackgroundHandler(std::function<void(bool)> handler) override { handler_ = std::move(handler); }
    // The window changes sent before the frame of that number: true to the background, false back.
    std::map<int, bool> background;
    bool capturePng(const std::string& path) override {
        if (capture_ == Capture::Fails) {
            Log::error("cannot save screenshot " + path);
            return false;
        }
        std::vector<std::uint8_t> png = image::encodePng(Image(4, 4));
        // The first half keeps a valid PNG beginning, so a check that the file exists, or starts
        // like a PNG, would not notice the cut.
        if (capture_ == Capture::Torn)
            png.resize(png.size() / 2);
        test::writeFile(path, std::string(png.begin(), png.end()));
        return true;
    }
    bool realTime() const override { return false; }

private:
    Capture capture_;
    int quitBefore_;
    std::function<void(bool)> handler_;
    int frame_ = 0;
};

class ApplicationTest : public ::testing::Test {
public:
    test::TempDir dir;
    Options options;
    AppHooks hooks;
    FakeFrontend::Capture capture = FakeFrontend::Capture::Works;
    int quitBeforeFrame = -1;
    bool withFrontend = true;
    // Copied into the frontend when it is made; a change after that point does not reach the run.
    std::map<int, bool> background;

    void SetUp() override {
        test::writeFile(dir / "assets/Scenes/Empty.json", R"({"name": "Empty", "objects": []})");
        options.headless = true;
        // Names the scene file written above, without its folder or extension.
        options.scene = "Empty";
        // Ten frames, numbered 0 to 9 wherever a screenshot or a recording names one.
        options.frames = 10;
        options.assetsDir = (dir / "assets").string();
        options.dataDir = (dir / "data").string();
        // The lambda captures the fixture, not the values, so a test can still set capture,
        // quitBeforeFrame, withFrontend or background up to the call of runApplication. A null
        // result stands for a run without a renderer.
        hooks.makeFrontend = [this](const Options&, Engine&) -> std::unique_ptr<Frontend> {
            if (!withFrontend)
                return nullptr;
            auto frontend = std::make_unique<FakeFrontend>(capture, quitBeforeFrame);
            frontend->background = background;
            return frontend;
        };
    }
};

// Made by the tests below: notes the application pause calls it gets.
class PauseWatcher : public Component {
public:
    void onApplicationPause(bool paused) override { calls.push_back(paused); }
    std::vector<bool> calls;
};

TEST_F(ApplicationTest, GoingToTheBackgroundHoldsTheGameAndTheSoundsUntilItComesBack) {
    // Keys count frames from 0: the game is away for frames 3, 4 and 5, and is back in front
    // before frame 6.
    background = {{3, true}, {6, false}};
    struct Seen {
        std::vector<int> simulated; // frames with the simulation running
        std::vector<bool> pauseCalls;
        std::vector<CapturedAudio::Kind> audio;
    } seen;
    PauseWatcher* watcher = nullptr;
    CaptureOutput* sounds = nullptr;
    hooks.onEngineReady = [&](Engine& engine, const Options&) {
        sounds = &engine.service<Audio>().capture();
        watcher = &engine.createObject("Watcher").addComponent<PauseWatcher>();
        // The watcher belongs to no scene file, so it is marked to outlive scene loads; if one
        // destroyed it, the pointer kept above would dangle.
        engine.dontDestroyOnLoad(watcher->gameObject());
        // Notes the frame number once per fixed step, so a frame without a step leaves no entry
        // and a frame with two would appear twice.
        engine.addSystem(Phase::FixedStep, 0,
                         [&engine, &seen](float) { seen.simulated.push_back(engine.time().frameCount); });
        engine.addSystem(Phase::Render, 0, [&](float) {
            // The watcher and the captured sounds live in the engine the run hands to the hook.
            // Their results are therefore copied out in the ninth and last frame, not read through
            // the pointers after the run has returned.
            if (engine.time().frameCount == 9) {
                seen.pauseCalls = watcher->calls;
                for (const CapturedAudio& a : sounds->events())
                    seen.audio.push_back(a.kind);
            }
        });
    };
    // Six frames in front give 6/60 = 0.1 s, which is five steps of 0.02 s. Frame 1 has only
    // 0.0167 s saved up and takes no step, and frames 2, 3, 7, 8 and 9 take one each. If the time
    // away were saved up too, extra steps would show after the return.
    options.frames = 9;
    ASSERT_EQ(runApplication(options, hooks), 0);
    // 1/60 s frames against 0.02 s steps; frames 4 to 6 (counted from 1) pass in the background.
    EXPECT_EQ(seen.simulated, (std::vector<int>{2, 3, 7, 8, 9}));
    EXPECT_EQ(seen.pauseCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(seen.audio, (std::vector<CapturedAudio::Kind>{CapturedAudio::Kind::Pause, CapturedAudio::Kind::Resume}));
}

TEST(DevicePlanTest, OnlyWindowedRunsOpenDevicesAndMuteLeavesTheSoundCardShut) {
    struct Case {
        bool headless, mute, soundCard, haptics;
    };
    // Muting a windowed run closes only the sound card and leaves haptics on; a headless run opens
    // neither, with or without mute.
    for (Case c : {Case{false, false, true, true}, Case{false, true, false, true}, Case{true, false, false, false},
                   Case{true, true, false, false}}) {
        Options o;
        o.headless = c.headless;
        o.mute = c.mute;
        const DevicePlan plan = devicePlan(o);
        EXPECT_EQ(plan.soundCard, c.soundCard) << c.headless << c.mute;
        EXPECT_EQ(plan.haptics, c.haptics) << c.headless << c.mute;
    }
}

TEST_F(ApplicationTest, AnOutputThatCannotBeMadeStopsTheRunBeforeItStarts) {
    // An ordinary file, used below both where a folder is expected in the middle of a path and as
    // the data folder itself.
    test::writeFile(dir / "a-file", "x");
    struct Case {
        const char* name;
        std::function<void(Options&)> set;
        std::string message;
    };
    const std::string folder = dir.path().string();
    // Each row changes one option of a good set, and the message need only appear somewhere in
    // stderr.
    const Case cases[] = {
        {"a screenshot at the frame --frames stops before",
         [&](Options& o) {
             o.screenshots = {{10, folder + "/s.png"}};
         },
         "--screenshot 10:" + folder + "/s.png is past the run: it stops before frame 10\n"},
        {"a screenshot past a headless run's default length",
         [&](Options& o) {
             // Without a frame count a headless run takes its default of 600 frames, 0 to 599, so
             // 600 is the first frame that is too late.
             o.frames.reset();
             o.screenshots = {{600, folder + "/s.png"}};
         },
         "is past the run: it stops before frame 600 (a headless run without --frames lasts 600 frames"},
        {"a screenshot in a folder that is not there",
         [&](Options& o) {
             o.screenshots = {{1, folder + "/none/s.png"}};
         },
         "there is no folder " + folder + "/none"},
        {"a screenshot onto a folder",
         [&](Options& o) {
             o.screenshots = {{1, folder}};
         },
         folder + " is a folder"},
        {"a screenshot inside a file",
         [&](Options& o) {
             o.screenshots = {{1, folder + "/a-file/s.png"}};
         },
         "there is no folder " + folder + "/a-file"},
        {"a screenshot onto a device",
         [&](Options& o) {
             // The path exists and its folder does too, so only a check of what kind of file it is
             // can refuse it.
             o.screenshots = {{1, "/dev/full"}};
         },
         "--screenshot 1:/dev/full: not a file a picture can be saved to"},
        {"a recording in a folder that is not there", [&](Options& o) { o.recordFile = folder + "/none/r.txt"; },
         "--record " + folder + "/none/r.txt: there is no folder"},
        {"a recording onto a folder", [&](Options& o) { o.recordFile = folder; }, "is a folder"},
        {"a data folder that is a file", [&](Options& o) { o.dataDir = folder + "/a-file"; },
         "--data-dir " + folder + "/a-file: cannot make a folder there"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so one row's bad option does not carry over into the next.
        Options o = options;
        c.set(o);
        testing::internal::CaptureStderr();
        const int code = runApplication(o, hooks);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << c.name;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
        // The data folder's absence shows that the refusal came before the run touched the disk.
        // The row that points dataDir at a file is left out, since it never names this folder.
        if (o.dataDir == options.dataDir) {
            EXPECT_FALSE(fs::exists(dir / "data")) << c.name << ": the run started";
        }
    }
}

TEST_F(ApplicationTest, AnOutputThatFailsDuringTheRunEndsInExitOne) {
    struct Case {
        const char* name;
        std::function<void(ApplicationTest&)> set;
        const char* message;
    };
    // The lambdas capture nothing and get the fixture as a parameter, because a row may have to
    // change the fake window's settings as well as the options.
    const Case cases[] = {
        {"the picture cannot be saved",
         [](ApplicationTest& t) {
             t.capture = FakeFrontend::Capture::Fails;
             t.options.screenshots = {{3, (t.dir / "s.png").string()}};
         },
         "cannot save screenshot"},
        {"the picture is saved in part",
         [](ApplicationTest& t) {
             t.capture = FakeFrontend::Capture::Torn;
             t.options.screenshots = {{3, (t.dir / "s.png").string()}};
         },
         "Screenshot of frame 3 did not reach"},
        {"the window closes before the picture's frame",
         [](ApplicationTest& t) {
             // Frames 0 to 4 run and the window then closes, so the run is shorter than the ten
             // frames asked for and frame 8 never comes. This cannot be known when the options are
             // checked.
             t.quitBeforeFrame = 5;
             t.options.screenshots = {{8, (t.dir / "s.png").string()}};
         },
         "No screenshot of frame 8: the run ended after 5 frames"},
        {"there is no renderer",
         [](ApplicationTest& t) {
             t.withFrontend = false;
             t.options.screenshots = {{3, (t.dir / "s.png").string()}};
         },
         "Cannot take screenshots: this run has no renderer"},
        {"the recording's disk is full", [](ApplicationTest& t) { t.options.recordFile = "/dev/full"; },
         "Cannot write the recording to /dev/full (No space left on device)"},
    };
    for (const Case& c : cases) {
        ApplicationTest& t = *this;
        const Options saved = options;
        c.set(t);
        // A new capture for each row, so an error logged by an earlier row cannot satisfy this
        // one.
        LogCapture log;
        EXPECT_EQ(runApplication(options, hooks), 1) << c.name;
        bool named = false;
        for (const std::string& e : log.texts(LogLevel::Error))
            named = named || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(named) << c.name;
        // This matters most for the torn picture, where half a file was really written: the run
        // has to remove it as well as report it.
        EXPECT_FALSE(fs::exists(dir / "s.png")) << c.name << ": a part of a picture was left";
        // Puts back everything a row may have changed. A row that sets another fixture field needs
        // that field reset here too.
        options = saved;
        capture = FakeFrontend::Capture::Works;
        quitBeforeFrame = -1;
        withFrontend = true;
    }
}

TEST_F(ApplicationTest, ScreenshotsThatAreSavedWholeEndInExitZero) {
    // The first and the last frame of a ten-frame run, the two ends of the accepted range.
    options.screenshots = {{0, (dir / "first.png").string()}, {9, (dir / "last.png").string()}};
    LogCapture log;
    EXPECT_EQ(runApplication(options, hooks), 0);
    EXPECT_EQ(log.errorCount(), 0);
    EXPECT_TRUE(fs::exists(dir / "first.png"));
    EXPECT_TRUE(fs::exists(dir / "last.png"));
}

TEST_F(ApplicationTest, TheRecordingIsOnDiskFrameByFrameWhileTheRunGoes) {
    // The tap is written as one line but lasts two frames: it comes back from the recording as one
    // event on frame 2 and one on frame 3.
    test::writeFile(dir / "in.txt", "0 ticks 5000\n2 tap 10 20\n6 key down k\n");
    options.inputFile = (dir / "in.txt").string();
    options.recordFile = (dir / "rec.txt").string();
    std::vector<int> lastOnDisk; // during each frame, the last frame the file holds
    hooks.onEngineReady = [&](Engine& engine, const Options&) {
        // Parses the file while the run still has it open, so only what has already reached the
        // disk counts.
        engine.addSystem(Phase::Late, 0, [&](float) {
            std::istringstream text(test::readFile(dir / "rec.txt"));
            lastOnDisk.push_back(InputScript::parse(text, "rec.txt").lastFrame());
        });
    };
    ASSERT_EQ(runApplication(options, hooks), 0);
    // During frame n the file ends with frame n - 1, and during the first frame it holds none,
    // which lastFrame gives as -1. A run that dies in the middle thus loses at most the frame it
    // was in.
    EXPECT_EQ(lastOnDisk, (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8}));

    std::istringstream text(test::readFile(dir / "rec.txt"));
    InputScript recorded = InputScript::parse(text, "rec.txt");
    EXPECT_EQ(recorded.lastFrame(), 9);
    EXPECT_EQ(recorded.startTicks(), 5000);
    EXPECT_EQ(recorded.eventsAt(2).size(), 1u);
    EXPECT_EQ(recorded.eventsAt(3).size(), 1u);
    ASSERT_EQ(recorded.eventsAt(6).size(), 1u);
    EXPECT_EQ(recorded.eventsAt(6)[0].key, "k");
    // The recording also keeps each frame's duration, here on a frame without any input events.
    EXPECT_FLOAT_EQ(*recorded.frameTime(9), 1.0f / 60.0f);
}

} // namespace
