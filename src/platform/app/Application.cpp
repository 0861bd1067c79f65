/*
 * Turns a command line into one run of the game and an exit code. Help, reset, icon drawing and
 * the content check each return early; a normal run first tests that its output files can be
 * written, then finds the content, builds the engine and frontend, loads the start scene and steps
 * frames until a limit, a stop from the frontend or a failed start. Within a frame come input,
 * time step, game update, recording, screenshots and presenting, in that order. Exit code 2 means
 * the request could not be accepted, 1 that something failed, 0 neither.
 */
#include "platform/app/Application.h"

#include "platform/app/ContentRoot.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Haptics.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentWatch.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"

#include <SDL.h>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace jf {
namespace {

// Frames a headless run lasts when neither --frames nor an input script says otherwise.
constexpr int DEFAULT_HEADLESS_FRAMES = 600;

// SDL allocates the string, so it is freed once the path has copied it. When SDL can name no
// folder, the data goes to a folder under the current directory.
std::filesystem::path defaultDataDir() {
    char* p = SDL_GetPrefPath("Jellyfall", "jellyfall");
    if (!p)
        return std::filesystem::current_path() / "jellyfall-data";
    std::filesystem::path out(p);
    SDL_free(p);
    return out;
}

// Why a file cannot be written at `path`, or empty. A new file's folder is tried with a file of its
// own, so a read-only file system is found before the run rather than after it.
std::string unwritableTarget(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return path.string() + " is a folder";
    if (std::filesystem::exists(path, ec)) {
        // Opened without truncating, and without waiting for the reader of a pipe.
        int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return "cannot write " + path.string() + " (" + std::strerror(errno) + ")";
        ::close(fd);
        return {};
    }
    // A bare file name has an empty parent path, which here means the current folder.
    const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    if (!std::filesystem::is_directory(folder, ec))
        return "there is no folder " + folder.string();
    // mkstemp replaces the six X's in place and creates a file under a name not yet taken, so no
    // existing file is touched; the string then holds the real name for unlink.
    std::string probe = (folder / ".jellyfall-write-test-XXXXXX").string();
    int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return "cannot write in " + folder.string() + " (" + std::strerror(errno) + ")";
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

// True when the file at `path` ends in a PNG's closing chunk, so the whole image reached it.
bool pngIsComplete(const std::string& path) {
    static constexpr std::array<unsigned char, 12> end = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // Opened at its end, the stream's position is the file size. A file shorter than the 12 bytes
    // is refused here, since the seek below would go before its start.
    if (!in || in.tellg() < static_cast<std::streamoff>(end.size()))
        return false;
    in.seekg(-static_cast<std::streamoff>(end.size()), std::ios::end);
    std::array<char, 12> got{};
    in.read(got.data(), got.size());
    return in && std::equal(got.begin(), got.end(), end.begin(),
                            [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

// Writes a run's input as it goes, one frame at a time, each frame flushed, so that the frames
// played before a crash are on disk.
class Recorder {
public:
    explicit Recorder(std::string path) : path_(std::move(path)), out_(path_, std::ios::binary | std::ios::trunc) {}
    bool isOpen() const { return out_.is_open(); }
    bool failed() const { return failed_; }

    void start(long long startTicks) {
        std::ostringstream text;
        InputScript::writeHeader(text, startTicks);
        put(text.str());
    }
    void frame(int index, float dt, const std::vector<InputEvent>& events) {
        std::ostringstream text;
        InputScript::writeFrame(text, index, dt, events);
        put(text.str());
    }
    // Closing can still fail, for example on a full disk, so callers read failed() only after
    // this. An earlier failure has already been reported and is not reported twice.
    void finish() {
        if (failed_)
            return;
        out_.close();
        if (out_.fail())
            report();
    }

private:
    // A frame's lines go out in one write, so the file ends on a whole frame.
    void put(const std::string& text) {
        if (failed_)
            return;
        // Cleared so that report does not blame an old error; if the write sets none, the message
        // goes without a reason.
        errno = 0;
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        out_.flush();
        if (!out_)
            report();
    }
    void report() {
        failed_ = true;
        Log::error("Cannot write the recording to " + path_ +
                   (errno ? std::string(" (") + std::strerror(errno) + ")" : "") + "; it stops here");
    }

    // Must stay above out_: members are initialised in declaration order, and out_ opens the file
    // from this one.
    std::string path_;
    std::ofstream out_;
    bool failed_ = false;
};

// --watch: the content folder's changes reach the game through ContentWatch; a changed sound is
// read again the next time it plays.
void startWatching(Engine& engine) {
    ContentWatch& watch = engine.service<ContentWatch>();
    std::unique_ptr<FileWatcher> watcher = makeFileWatcher(engine.config().assetsDir);
    Log::info(std::string("Watching ") + engine.config().assetsDir.string() + " for changes (" + watcher->kind() + ")");
    watch.setWatcher(std::move(watcher));
    watch.addListener([&engine](const ContentChange& change) {
        for (const std::string& path : change.changed)
            if (path.rfind("Sounds/", 0) == 0) {
                // One changed sound empties the whole bank, so the other entries of the same
                // change need no look.
                engine.service<Audio>().bank().clear();
                return;
            }
    });
}

} // namespace

DevicePlan devicePlan(const Options& options) {
    return {.soundCard = !options.headless && !options.mute, .haptics = !options.headless};
}

void setAppInBackground(Engine& engine, bool inBackground) {
    // The background is one pause reason among others: lifting it leaves the engine paused while
    // another reason holds, which the last test below relies on.
    engine.setPaused(PauseReason::Background, inBackground);
    Audio& audio = engine.service<Audio>();
    if (inBackground)
        audio.pauseAll();
    engine.setApplicationPaused(inBackground);
    // A pause menu opened on the way out keeps the sounds held until the player resumes.
    if (!inBackground && !engine.paused())
        audio.resumeAll();
}

// Deletes the two files, after a question unless --yes was given. Returns 2 when it may not delete
// without asking and has nobody to ask, 1 when a file could not be removed, and 0 otherwise, which
// includes an answer of no.
int resetProgress(const Options& options, std::FILE* in, std::FILE* out, bool interactive) {
    const std::filesystem::path dir =
        options.dataDir.empty() ? defaultDataDir() : std::filesystem::path(options.dataDir);
    if (!options.yes) {
        if (!interactive) {
            std::fprintf(stderr,
                         "jellyfall: --reset deletes the progress and events in %s; without a terminal to ask "
                         "on, add --yes\n",
                         dir.c_str());
            return 2;
        }
        std::fprintf(out, "Delete the progress and events in %s? [y/N] ", dir.c_str());
        std::fflush(out);
        std::array<char, 64> answer{};
        if (!std::fgets(answer.data(), answer.size(), in) || (answer[0] != 'y' && answer[0] != 'Y')) {
            std::fprintf(out, "Nothing deleted.\n");
            return 0;
        }
    }
    int failures = 0;
    for (const char* name : {"prefs.json", "analytics.jsonl"}) {
        std::error_code ec;
        const std::filesystem::path file = dir / name;
        // remove would also delete an empty folder, so folders are sorted out first.
        // symlink_status does not follow links: a link to a folder is not a folder here, and only
        // the link itself is deleted.
        if (std::filesystem::is_directory(std::filesystem::symlink_status(file, ec))) {
            std::fprintf(stderr, "jellyfall: %s is a folder; it is left alone\n", file.c_str());
            ++failures;
        } else if (std::filesystem::remove(file, ec)) {
            std::fprintf(out, "Deleted %s\n", file.c_str());
        } else if (ec) {
            // A file that is not there makes remove return false without an error, so it reaches
            // neither branch and counts as no failure.
            std::fprintf(stderr, "jellyfall: cannot delete %s (%s)\n", file.c_str(), ec.message().c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

int runApplication(int argc, char** argv, const AppHooks& hooks) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    try {
        options = parseCommandLine(args);
    } catch (const CommandLineError& e) {
        std::fprintf(stderr, "jellyfall: %s\n%s", e.what(), usageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.reset)
        return resetProgress(options, stdin, stdout, isatty(STDIN_FILENO) && isatty(STDOUT_FILENO));
    if (options.iconSize > 0) {
        if (!hooks.renderIcon) {
            std::fprintf(stderr, "jellyfall: this program cannot draw its icon\n");
            return 1;
        }
        return hooks.renderIcon(options.iconSize, options.iconPath);
    }
    return runApplication(options, hooks);
}

int runContentCheck(const Options& options, const AppHooks& hooks) {
    // The same content folder the game would play.
    const ContentRootLookup content = findContentRoot(options.assetsDir, executableFolder());
    if (!content.found()) {
        std::fprintf(stderr, "jellyfall: %s\n", content.error().c_str());
        return 1;
    }
    const std::filesystem::path& assets = content.root;
    if (hooks.registerTypes)
        hooks.registerTypes();
    const ContentReport report = checkContent(assets, hooks.contentChecks);
    std::fputs(reportText(report).c_str(), stdout);
    return report.problems.empty() ? 0 : 1;
}

int runApplication(const Options& options, const AppHooks& hooks) {
    if (options.check)
        return runContentCheck(options, hooks);
    // SDL reads this variable when its video starts, so it has to be set before the frontend is
    // made; the final 1 replaces a value already in the environment.
    if (options.headless)
        setenv("SDL_VIDEODRIVER", "dummy", 1);

    // Stays empty without an input file, and the loop feeds from it all the same. Its last frame
    // can lengthen a headless run: a script ending at frame 700 gives 702 frames, one ending at
    // 100 leaves 600.
    InputScript script;
    if (!options.inputFile.empty()) {
        try {
            script = InputScript::load(options.inputFile);
        } catch (const InputScriptError& e) {
            std::fprintf(stderr, "jellyfall: bad input script: %s\n", e.what());
            return 2;
        }
    }

    // Every output the command line asks for must be possible before the run starts.
    const int frames = options.frames
                           ? *options.frames
                           : (options.headless ? std::max(DEFAULT_HEADLESS_FRAMES, script.lastFrame() + 2) : -1);
    for (const auto& shot : options.screenshots) {
        const std::string flag = "--screenshot " + std::to_string(shot.frame) + ":" + shot.path;
        // Frames count from 0, so a run of 600 ends with frame 599 and a shot at 600 is refused. A
        // limit of -1 means no end, and then nothing can be ruled out yet.
        if (frames >= 0 && shot.frame >= frames) {
            std::fprintf(stderr, "jellyfall: %s is past the run: it stops before frame %d%s\n", flag.c_str(), frames,
                         options.frames ? "" : " (a headless run without --frames lasts 600 frames or its script)");
            return 2;
        }
        std::error_code ec;
        // Devices and pipes stop here because the saved picture is read back from its end. A
        // missing file passes, and a folder goes on to unwritableTarget, which has its own message
        // for it.
        if (std::filesystem::exists(shot.path, ec) && !std::filesystem::is_regular_file(shot.path, ec) &&
            !std::filesystem::is_directory(shot.path, ec)) {
            std::fprintf(stderr, "jellyfall: %s: not a file a picture can be saved to\n", flag.c_str());
            return 2;
        }
        if (std::string why = unwritableTarget(shot.path); !why.empty()) {
            std::fprintf(stderr, "jellyfall: %s: %s\n", flag.c_str(), why.c_str());
            return 2;
        }
    }
    std::unique_ptr<Recorder> recorder;
    if (!options.recordFile.empty()) {
        if (std::string why = unwritableTarget(options.recordFile); !why.empty()) {
            std::fprintf(stderr, "jellyfall: --record %s: %s\n", options.recordFile.c_str(), why.c_str());
            return 2;
        }
        recorder = std::make_unique<Recorder>(options.recordFile);
        if (!recorder->isOpen()) {
            std::fprintf(stderr, "jellyfall: --record %s: cannot open it for writing (%s)\n",
                         options.recordFile.c_str(), std::strerror(errno));
            return 2;
        }
    }

    const ContentRootLookup content = findContentRoot(options.assetsDir, executableFolder());
    if (!content.found()) {
        std::fprintf(stderr, "jellyfall: %s\n", content.error().c_str());
        return 1;
    }
    EngineConfig config;
    config.assetsDir = content.root;
    config.dataDir = options.dataDir.empty() ? defaultDataDir() : std::filesystem::path(options.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(config.dataDir, ec);
    // Put into words now, because is_directory below overwrites ec.
    const std::string why = ec ? " (" + ec.message() + ")" : "";
    // Whether the folder exists decides, not the error above. A folder the user named is refused
    // with 2; without the default one the run goes on.
    if (!std::filesystem::is_directory(config.dataDir, ec)) {
        if (!options.dataDir.empty()) {
            std::fprintf(stderr, "jellyfall: --data-dir %s: cannot make a folder there%s\n", config.dataDir.c_str(),
                         why.c_str());
            return 2;
        }
        Log::error("No data folder at " + config.dataDir.string() + "; preferences and events will not be kept");
    }
    if (hooks.registerTypes)
        hooks.registerTypes();
    Engine engine(config);
    installSceneLoader(engine);
    if (options.watch)
        startWatching(engine);
    if (hooks.onEngineReady)
        hooks.onEngineReady(engine, options);
    // After onEngineReady, so this value wins over one set there, and before the start scene
    // loads, so its components can read it.
    if (options.level)
        PlayerPrefs::setInt("LevelIndex", *options.level);
    if (auto ticks = script.startTicks())
        engine.time().startTicks = *ticks;

    // Declared after the engine and therefore destroyed before it, as the background handler set
    // below keeps a reference to the engine.
    std::unique_ptr<Frontend> frontend;
    if (hooks.makeFrontend) {
        try {
            frontend = hooks.makeFrontend(options, engine);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "jellyfall: %s\n", e.what());
            if (!options.headless)
                std::fprintf(stderr, "jellyfall: without a display, run it with --headless\n");
            return 1;
        }
    }
    if (frontend)
        frontend->setBackgroundHandler([&engine](bool inBackground) { setAppInBackground(engine, inBackground); });
    const DevicePlan devices = devicePlan(options);
    if (devices.soundCard)
        engine.service<Audio>().openDevice();
    if (devices.haptics)
        engine.service<Haptics>().openDevice();
    // The frame loop calls capturePng on the frontend without testing it, so a run with no
    // frontend has to stop here.
    if (!frontend && !options.screenshots.empty()) {
        Log::error("Cannot take screenshots: this run has no renderer");
        return 1;
    }

    try {
        engine.loadSceneNow(options.scene);
    } catch (const std::exception& e) {
        Log::error(e.what());
        return 1;
    }
    // A scene the start scene asks for (the boot scene's game) that fails to load leaves nothing to
    // play: the engine has logged the error, and the run ends with exit 1. Later loads that fail
    // leave the scene on show running.
    bool startFailed = false;
    engine.setSceneLoadFailureHandler([&engine, &options, &startFailed](const std::string&, const std::string&) {
        if (engine.activeScene().name() == options.scene)
            startFailed = true;
    });

    if (recorder)
        recorder->start(engine.time().startTicks);
    // Without real time the loop does not sleep, and frames without a scripted time last 1/60 s,
    // so the steps do not depend on the machine's speed.
    const bool realTime = frontend && frontend->realTime() && !options.headless;
    auto last = std::chrono::steady_clock::now();
    int unsaved = 0;
    int played = 0;

    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        if (frontend && !frontend->pumpEvents(engine.input()))
            break;
        script.feed(frame, engine.input());

        // The step comes from the script if it names one, then from the clock in real time, and
        // otherwise stays at 1/60 s.
        float dt = 1.0f / 60.0f;
        if (auto scripted = script.frameTime(frame)) {
            dt = *scripted;
        } else if (realTime) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (frame == 0 || dt <= 0.0f)
                dt = 1.0f / 60.0f;
            // A longer stall (a suspended process) plays as the longest frame a recording can hold.
            dt = std::min(dt, InputScript::MAX_FRAME_TIME);
        }
        if (frontend && options.headless) {
            bool captured = false;
            for (const auto& shot : options.screenshots)
                captured = captured || shot.frame == frame;
            // Headless runs draw only the frames that are to be saved; this has to be set before
            // engine.frame.
            frontend->setDrawNextFrame(captured);
        }
        engine.frame(dt);
        if (options.watch)
            engine.service<ContentWatch>().update(dt);
        // Counted before the break below, so frames 0 to played - 1 have run; the check after the
        // loop relies on it.
        played = frame + 1;
        if (startFailed)
            break;
        // Written after the frame because the events are read back from the engine as that frame's
        // own, together with the step it really got.
        if (recorder)
            recorder->frame(frame, dt, engine.input().lastFrameEvents());
        for (const auto& shot : options.screenshots) {
            if (shot.frame != frame)
                continue;
            const bool saved = frontend->capturePng(shot.path);
            // Success from the frontend is not enough: the file's end is read back as well, which
            // catches a picture cut short by a full disk.
            if (!saved || !pngIsComplete(shot.path)) {
                if (saved)
                    Log::error("Screenshot of frame " + std::to_string(frame) + " did not reach " + shot.path +
                               " whole");
                // What part of it got there must not pass for a picture.
                std::error_code removeError;
                if (std::filesystem::is_regular_file(shot.path, removeError))
                    std::filesystem::remove(shot.path, removeError);
                ++unsaved;
            } else {
                Log::info("Saved screenshot of frame " + std::to_string(frame) + " to " + shot.path);
            }
        }
        if (frontend)
            frontend->present();
        if (realTime) {
            // In a frame timed by the clock, last is its start: at 60 fps, 10 ms of work leaves
            // about 6.7 ms to sleep. A frame that overran has its target in the past and goes on
            // at once.
            int fps = engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : 60;
            auto target = last + std::chrono::duration<double>(1.0 / fps);
            std::this_thread::sleep_until(target);
        }
    }

    if (startFailed) {
        if (recorder)
            recorder->finish();
        return 1;
    }
    // Catches runs that ended early: with 100 frames played, shot 99 has been handled in the loop
    // and shot 150 is counted as missing.
    for (const auto& shot : options.screenshots)
        if (shot.frame >= played) {
            Log::error("No screenshot of frame " + std::to_string(shot.frame) + ": the run ended after " +
                       std::to_string(played) + " frames");
            ++unsaved;
        }
    bool ok = unsaved == 0;
    if (recorder) {
        recorder->finish();
        ok = ok && !recorder->failed();
    }
    if (!ok) {
        std::string missing;
        if (unsaved > 0)
            missing = std::to_string(unsaved) + (unsaved == 1 ? " screenshot is" : " screenshots are") + " missing";
        if (recorder && recorder->failed())
            missing += (missing.empty() ? "" : ", ") + std::string("the recording is incomplete");
        Log::error("The run did not write everything it was asked to: " + missing);
    }
    return ok ? 0 : 1;
}

} // namespace jf
