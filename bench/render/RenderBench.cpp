// One headless frame of the render tests' fixture scene (gradient background, box, emoji disc) at
// the game's portrait size, on SDL's software renderer.
#include "platform/core/Log.h"
#include "platform/render/Display.h"
#include "platform/render/FixtureScene.h" // tests/platform/render
#include "platform/render/RenderSystem.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

void BM_HeadlessFixtureFrame(benchmark::State& state) {
    jf::Log::setEchoToStderr(false);
    jf::Engine engine;
    auto display = jf::Display::create({.width = 540, .height = 960, .headless = true});
    display->attach(engine);
    jf::test::FixtureScene scene(engine);
    engine.frame(1.0f / 60); // textures reach the renderer on the first frame
    for (auto _ : state)
        engine.frame(1.0f / 60);
    state.counters["triangles"] = jf::RenderSystem::current().lastFrameStats().triangles;
}
BENCHMARK(BM_HeadlessFixtureFrame)->Unit(benchmark::kMillisecond);

void BM_HeadlessFrameWithReadBack(benchmark::State& state) {
    jf::Log::setEchoToStderr(false);
    jf::Engine engine;
    auto display = jf::Display::create({.width = 540, .height = 960, .headless = true});
    display->attach(engine);
    jf::test::FixtureScene scene(engine);
    engine.frame(1.0f / 60);
    for (auto _ : state) {
        engine.frame(1.0f / 60);
        benchmark::DoNotOptimize(display->readPixels());
    }
}
BENCHMARK(BM_HeadlessFrameWithReadBack)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
