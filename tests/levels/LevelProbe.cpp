// level_probe: plays an input script through the game headless and prints where the player's
// emoji is, for designing levels and writing their replays.
//   level_probe LEVEL SCRIPT [EVERY] [MORE] [FRAME:PNG ...]
// EVERY: print a sample every so many frames (default 30); MORE: frames to run after the script's
// last event (default 600). Screenshots turn drawing on. The content is the source tree's assets/,
// or the folder named by JF_ASSETS.

#include "levels/ReplayRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: level_probe LEVEL SCRIPT [EVERY] [MORE] [FRAME:PNG ...]\n");
        return 2;
    }
    jf::levels::ReplayOptions o;
    o.level = std::atoi(argv[1]);
    o.script = argv[2];
    const char* assets = std::getenv("JF_ASSETS");
    o.assetsDir = assets ? std::filesystem::path(assets) : std::filesystem::path(JF_ASSETS_DIR);
    const int every = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;
    o.extraFrames = argc > 4 ? std::max(0, std::atoi(argv[4])) : 600;
    for (int i = 5; i < argc; ++i) {
        const std::string a = argv[i];
        const auto colon = a.find(':');
        if (colon == std::string::npos)
            continue;
        o.screenshots.emplace_back(std::atoi(a.substr(0, colon).c_str()), a.substr(colon + 1));
        o.draw = true;
    }
    o.dataDir = std::filesystem::temp_directory_path() / ("level_probe_" + std::to_string(::getpid()));
    std::filesystem::remove_all(o.dataDir);
    jf::levels::ReplayResult r;
    try {
        r = jf::levels::runReplay(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "level_probe: %s\n", e.what());
        return 1;
    }
    bool wasRespawning = false;
    for (const auto& s : r.samples) {
        const bool died = s.respawning && !wasRespawning;
        wasRespawning = s.respawning;
        if (s.frame % every == 0 || died) {
            std::printf("%5d L%d %7.2f %7.2f%s%s", s.frame, s.level, s.x, s.y, died ? " DIED" : "",
                        s.finished ? " finished" : "");
            for (const auto& [x, y] : s.others)
                std::printf(" [%.1f %.1f]", x, y);
            std::printf("\n");
        }
    }
    for (const auto& [level, frame] : r.levelLoads)
        std::printf("level %d loaded at frame %d\n", level, frame);
    for (const auto& [level, frame] : r.completeScreens)
        std::printf("level %d complete screen at frame %d\n", level, frame);
    for (const auto& e : r.levelEvents)
        std::printf("event %s\n", e.c_str());
    std::printf("trajectory hash 0x%016llx\n", static_cast<unsigned long long>(r.trajectoryHash()));
    std::printf("deaths %d, frames %d, exit %d\n", r.deaths, r.frames, r.exitCode);
    std::filesystem::remove_all(o.dataDir);
    return 0;
}
