// Runs a pile for profiling (e.g. under callgrind) and prints its position hash, so that a change to
// the particle-pair search can be checked to leave the pile's run bit for bit the same.
//   softbody_pile FOOTPRINT LAYERS WARMUP STEPS [awake]   (the WARMUP steps let the pile heap, untimed)
#include "PileScene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool parse(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && out >= lo && out <= hi;
}

} // namespace

int main(int argc, char** argv) {
    long footprint = 0, layers = 0, warmup = 0, steps = 0;
    if ((argc != 5 && argc != 6) || !parse(argv[1], 1, 64, footprint) || !parse(argv[2], 1, 64, layers) ||
        !parse(argv[3], 0, 1000000, warmup) || !parse(argv[4], 0, 1000000, steps) ||
        (argc == 6 && std::strcmp(argv[5], "awake") != 0)) {
        std::fprintf(stderr, "usage: %s FOOTPRINT(1-64) LAYERS(1-64) WARMUP STEPS [awake]\n", argv[0]);
        return 2;
    }
    const jf::SolverParameters parameters = argc == 6 ? jf::bench::awakeParameters() : jf::SolverParameters{};
    jf::scenes::SolverScene scene =
        jf::bench::pileScene(static_cast<int>(footprint), static_cast<int>(layers), parameters);
    for (long i = 0; i < warmup; ++i)
        scene.step();
    const auto start = std::chrono::steady_clock::now();
    long pairs = 0;
    for (long i = 0; i < steps; ++i) {
        scene.step();
        pairs += scene.solver.lastStepStats().particlePairs;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("pile %ldx%ldx%ld, %d particles, %ld+%ld steps: %.3f ms/step, %.0f pairs/step, hash %016llx\n",
                footprint, footprint, layers, scene.solver.capacity(), warmup, steps,
                steps > 0 ? seconds * 1e3 / static_cast<double>(steps) : 0.0,
                steps > 0 ? static_cast<double>(pairs) / static_cast<double>(steps) : 0.0,
                jf::scenes::positionHash(scene.solver));
    return 0;
}
