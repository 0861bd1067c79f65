// Prints the position hash of each shared solver scene after its run, so that a change to the solver
// can be checked against recorded replays: every figure must stay the same, bit for bit.
//   softbody_hashes            all scenes: (a) 2000 steps, (b) 300 and 2000 steps, (c) 100 and 2000 steps
//   softbody_hashes b 300      one scene, one step count (for profiling a single run)
#include "platform/softbody/TestScenes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace jf;

bool buildScene(char name, scenes::SolverScene& out) {
    switch (name) {
    case 'a':
        out = scenes::dropScene();
        return true;
    case 'b':
        out = scenes::funnelScene();
        return true;
    case 'c':
        out = scenes::wallScene();
        return true;
    default:
        return false;
    }
}

bool printHash(char name, int steps) {
    scenes::SolverScene scene{ParticleSolver(), {}, {}};
    if (!buildScene(name, scene)) {
        std::fprintf(stderr, "unknown scene '%c' (use a, b or c)\n", name);
        return false;
    }
    for (int i = 0; i < steps; ++i)
        scene.step();
    std::printf("scene %c after %4d steps: %016llx\n", name, steps, scenes::positionHash(scene.solver));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 1) {
        const bool ok = printHash('a', 2000) && printHash('b', 300) && printHash('b', 2000) && printHash('c', 100) &&
                        printHash('c', 2000);
        return ok ? 0 : 1;
    }
    if (argc != 3 || std::strlen(argv[1]) != 1) {
        std::fprintf(stderr, "usage: %s [a|b|c STEPS]\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    const long steps = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || steps < 0 || steps > 1000000) {
        std::fprintf(stderr, "steps must be a whole number from 0 to 1000000, got '%s'\n", argv[2]);
        return 2;
    }
    return printHash(argv[1][0], static_cast<int>(steps)) ? 0 : 1;
}
