#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/tween/Tweens.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// One frame of the tween step with `count` tweens running: objects moving on world x in endless
// two-step sequences (the moving-platform shape), so the count stays constant however long it runs.
void BM_TweenFrame(benchmark::State& state) {
    jf::Log::setEchoToStderr(false);
    const int count = static_cast<int>(state.range(0));
    jf::Engine engine;
    jf::tween::init({.recycleTweens = false, .safeMode = true, .logLevel = jf::TweenLogLevel::ErrorsOnly});
    std::vector<jf::GameObject*> objects;
    for (int i = 0; i < count; ++i) {
        jf::GameObject& g = engine.createObject("Platform");
        auto s = jf::tween::sequence();
        auto there = jf::tween::moveX(g.transform(), 4.0f, 1.0f);
        there->setEase(jf::Ease::InOutSine);
        auto back = jf::tween::moveX(g.transform(), 0.0f, 1.0f);
        back->setEase(jf::Ease::InOutSine);
        s->append(there).append(back).setLoops(-1);
        objects.push_back(&g);
    }
    jf::TweenManager& manager = jf::tween::manager();
    engine.frame(1.0f / 60.0f); // the tweens start moving from the next frame
    for (auto _ : state)
        manager.update(1.0f / 60.0f);
    benchmark::DoNotOptimize(objects.front()->transform().position());
    state.counters["tweens"] = static_cast<double>(manager.playingCount());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same count of endlessly looping float tweens on plain values: the cost of the tween step itself.
void BM_FloatTweenFrame(benchmark::State& state) {
    jf::Log::setEchoToStderr(false);
    const int count = static_cast<int>(state.range(0));
    jf::Engine engine;
    std::vector<float> values(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        jf::tween::to([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f)->setLoops(-1);
    }
    jf::TweenManager& manager = jf::tween::manager();
    engine.frame(1.0f / 60.0f);
    for (auto _ : state)
        manager.update(1.0f / 60.0f);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FloatTweenFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
