#pragma once

// A replay played through the game's own main loop, headless, from the boot scene: the same path
// as `jellyfall --headless --level N --input FILE`. While it runs, the player's emoji is sampled
// every frame, so a replay that no longer finishes says where the jelly got stuck.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace jf::levels {

struct ReplaySample {
    int frame = 0;
    int level = 0; // the level number on show (0 before the first one loads)
    float x = 0.0f, y = 0.0f;
    bool respawning = false;
    bool finished = false;
    std::vector<std::pair<float, float>> others; // the non-player emojis, (x, y)
};

struct ReplayOptions {
    std::filesystem::path script;  // the input script
    int level = 1;                 // stored as the current level before boot
    std::filesystem::path dataDir; // preferences and analytics.jsonl
    std::filesystem::path assetsDir;
    int extraFrames = 30; // frames run after the script's last event
    bool draw = false;    // render headless (for screenshots); slower
    std::vector<std::pair<int, std::string>> screenshots;
};

struct ReplayResult {
    int exitCode = -1;
    int frames = 0;
    std::vector<ReplaySample> samples;
    // Analytics events of the run in order, as "LevelStarted 3", "LevelComplete 3", "LevelFailed 3".
    std::vector<std::string> levelEvents;
    // The first frame on which each level's complete screen showed, by level number order of arrival.
    std::vector<std::pair<int, int>> completeScreens; // (level, frame)
    std::vector<std::pair<int, int>> levelLoads;      // (level, frame)
    int deaths = 0;
    // Bookkeeping of the sampler.
    std::uint64_t lastLevelObject = 0;
    bool completeShowing = false;

    // FNV-1a over the bits of every sample (frame, level, positions, flags): equal hashes mean the run
    // moved every emoji along the same path, bit for bit.
    std::uint64_t trajectoryHash() const;
    // One line about the player near `frame` (for failure messages).
    std::string describeAround(int frame) const;
    // The last sample in play (the player existing), or none.
    const ReplaySample* lastSample() const;
};

ReplayResult runReplay(const ReplayOptions& options);

} // namespace jf::levels
