#include "platform/app/Application.h"

#include "platform/content/ContentError.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#ifndef JF_DEFAULT_ASSETS
#define JF_DEFAULT_ASSETS "assets"
#endif

namespace jf {
namespace {

// Frames a headless run lasts when neither --frames nor an input script says otherwise.
constexpr int DEFAULT_HEADLESS_FRAMES = 600;

std::filesystem::path defaultDataDir() {
    char* p = SDL_GetPrefPath("Jellyfall", "jellyfall");
    if (!p)
        return std::filesystem::current_path() / "jellyfall-data";
    std::filesystem::path out(p);
    SDL_free(p);
    return out;
}

} // namespace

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
    return runApplication(options, hooks);
}

int runApplication(const Options& options, const AppHooks& hooks) {
    if (options.headless)
        setenv("SDL_VIDEODRIVER", "dummy", 1);

    InputScript script;
    if (!options.inputFile.empty()) {
        try {
            script = InputScript::load(options.inputFile);
        } catch (const InputScriptError& e) {
            std::fprintf(stderr, "jellyfall: bad input script: %s\n", e.what());
            return 2;
        }
    }

    EngineConfig config;
    config.assetsDir =
        std::filesystem::path(options.assetsDir.empty() ? std::string(JF_DEFAULT_ASSETS) : options.assetsDir);
    config.dataDir = options.dataDir.empty() ? defaultDataDir() : std::filesystem::path(options.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(config.dataDir, ec);
    if (!std::filesystem::is_directory(config.assetsDir, ec)) {
        std::fprintf(stderr, "jellyfall: no content folder at %s\n", config.assetsDir.c_str());
        return 1;
    }

    if (hooks.registerTypes)
        hooks.registerTypes();
    Engine engine(config);
    installSceneLoader(engine);
    if (hooks.onEngineReady)
        hooks.onEngineReady(engine, options);
    if (options.level)
        PlayerPrefs::setInt("LevelIndex", *options.level);
    if (auto ticks = script.startTicks())
        engine.time().startTicks = *ticks;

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

    try {
        engine.loadSceneNow(options.scene);
    } catch (const std::exception& e) {
        Log::error(e.what());
        return 1;
    }

    int frames = options.frames ? *options.frames
                                : (options.headless ? std::max(DEFAULT_HEADLESS_FRAMES, script.lastFrame() + 2) : -1);
    InputScript recording;
    recording.setStartTicks(engine.time().startTicks);
    const bool realTime = frontend && frontend->realTime() && !options.headless;
    auto last = std::chrono::steady_clock::now();

    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        if (frontend && !frontend->pumpEvents(engine.input()))
            break;
        script.feed(frame, engine.input());

        float dt = 1.0f / 60.0f;
        if (auto scripted = script.frameTime(frame)) {
            dt = *scripted;
        } else if (realTime) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (frame == 0 || dt <= 0.0f)
                dt = 1.0f / 60.0f;
        }
        if (frontend && options.headless) {
            bool captured = false;
            for (const auto& shot : options.screenshots)
                captured = captured || shot.frame == frame;
            frontend->setDrawNextFrame(captured);
        }
        engine.frame(dt);
        if (!options.recordFile.empty()) {
            recording.setFrameTime(frame, dt);
            for (const InputEvent& e : engine.input().lastFrameEvents())
                recording.add(frame, e);
        }
        for (const auto& shot : options.screenshots) {
            if (shot.frame != frame)
                continue;
            if (!frontend)
                Log::error("Cannot take a screenshot: this build has no renderer");
            else if (frontend->capturePng(shot.path))
                Log::info("Saved screenshot of frame " + std::to_string(frame) + " to " + shot.path);
        }
        if (frontend)
            frontend->present();
        if (realTime) {
            int fps = engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : 60;
            auto target = last + std::chrono::duration<double>(1.0 / fps);
            std::this_thread::sleep_until(target);
        }
    }

    if (!options.recordFile.empty()) {
        std::ofstream out(options.recordFile);
        recording.write(out);
        if (!out)
            Log::error("Cannot write the recording to " + options.recordFile);
    }
    return 0;
}

} // namespace jf
