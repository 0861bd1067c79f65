// One drawn frame of a level in play: the game runs a level's replay headless (nothing drawn) to
// the middle of play at the game's portrait size, the screen is resized (1x or 2x), then the same
// frame is drawn again and again, so the figure is the drawing alone.
#include "game_registry.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Display.h"
#include "platform/render/RenderSystem.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Level 3 with its start screen on show, and in the middle of play (the frames scripts/screenshots
// takes).
constexpr int LEVEL = 3;
constexpr int START_FRAME = 55;
constexpr int PLAY_FRAME = 1750;

struct LevelInPlay {
    int frames, width, height;
    std::filesystem::path dataDir;
    std::unique_ptr<jf::Engine> engine;
    std::unique_ptr<jf::Display> display;

    LevelInPlay(int f, int w, int h) : frames(f), width(w), height(h) {
        dataDir = std::filesystem::temp_directory_path() / ("jf_bench_render_" + std::to_string(w));
        std::filesystem::create_directories(dataDir);
        jf::EngineConfig config;
        config.assetsDir = JF_ASSETS_DIR;
        config.dataDir = dataDir;
        jf::registerAllComponents();
        engine = std::make_unique<jf::Engine>(config);
        jf::installSceneLoader(*engine);
        jf::PlayerPrefs::setInt("LevelIndex", LEVEL);
        const jf::InputScript script =
            jf::InputScript::load(std::string(JF_REPLAYS_DIR) + "/level" + std::to_string(LEVEL) + ".txt");
        if (auto ticks = script.startTicks())
            engine->time().startTicks = *ticks;
        display = jf::Display::create({.width = 540, .height = 960, .headless = true}); // the replay's size
        display->attach(*engine);
        engine->loadSceneNow("Boot");
        auto& render = jf::RenderSystem::current();
        render.setScreenDrawing(false);
        for (int frame = 0; frame < frames; ++frame) {
            script.feed(frame, engine->input());
            engine->frame(script.frameTime(frame).value_or(1.0f / 60.0f));
        }
        display->setSize(w, h);
        render.setScreenDrawing(true);
    }
    ~LevelInPlay() {
        display.reset();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

// One level at a time: benchmarks of the same size share it, so both paths draw the same frame.
LevelInPlay& levelInPlay(int frames, int width, int height) {
    static std::unique_ptr<LevelInPlay> current;
    if (!current || current->frames != frames || current->width != width || current->height != height) {
        current.reset();
        current = std::make_unique<LevelInPlay>(frames, width, height);
    }
    return *current;
}

void BM_LevelFrame(benchmark::State& state) {
    jf::Log::setEchoToStderr(false);
    LevelInPlay& level = levelInPlay(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                     static_cast<int>(state.range(2)));
    auto& render = jf::RenderSystem::current();
    const bool fast = state.range(3) != 0;
    render.setFastFill(fast);
    render.renderFrame(); // textures reach the renderer
    for (auto _ : state)
        render.renderFrame();
    state.SetLabel(fast ? "rectangles and opaque writes" : "blended triangles (the old path)");
    state.counters["triangles"] = render.lastFrameStats().triangles;
    state.counters["boxes"] = render.lastFrameStats().boxes;
    state.counters["hidden"] = render.lastFrameStats().hidden;
    // JF_BENCH_SHOTS=DIR keeps the frame each run drew, to compare the paths' pictures.
    if (const char* dir = std::getenv("JF_BENCH_SHOTS"))
        level.display->capturePng(std::string(dir) + "/level" + std::to_string(LEVEL) + "-" +
                                  std::to_string(level.frames) + "-" + std::to_string(level.width) + "-" +
                                  (state.range(3) ? "fast" : "old") + ".png");
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"frame", "w", "h", "fast"})
    ->Args({PLAY_FRAME, 540, 960, 0})
    ->Args({PLAY_FRAME, 540, 960, 1})
    ->Args({PLAY_FRAME, 1080, 1920, 0})
    ->Args({PLAY_FRAME, 1080, 1920, 1})
    ->Args({START_FRAME, 540, 960, 0})
    ->Args({START_FRAME, 540, 960, 1})
    ->Args({START_FRAME, 1080, 1920, 0})
    ->Args({START_FRAME, 1080, 1920, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
