#pragma once

#include <optional>
#include <string>
#include <vector>

namespace jf {

// What one finished run of a level brought: diamonds collected of the level's diamonds, and the play
// time from the start button to the finish in game seconds (paused time excluded).
struct LevelRun {
    int diamonds = 0;
    int diamondsTotal = 0;
    float seconds = 0.0f;
};

// The best of a level kept in the preferences. `finished` alone survives a damaged entry: a level
// with any progress key stored was finished, whatever its values say.
struct LevelRecord {
    bool finished = false;
    std::optional<float> bestSeconds;
    std::optional<int> diamonds;
    std::optional<int> diamondsTotal;
};

// How a finished run compares with the record before it.
struct LevelRunOutcome {
    LevelRecord before;
    LevelRecord after;
    bool firstFinish = false;
    bool newBestTime = false;
    bool moreDiamonds = false;
};

// The player's progress through the levels, in the preferences under keys of its own, one value per
// key ("LevelBestTime.7" float seconds, "LevelDiamonds.7" int, "LevelDiamondsTotal.7" int), each
// written atomically by the store. A damaged value loses only itself: the other values of that
// level and of every other level are read as stored.
class LevelProgress {
public:
    static constexpr const char* BEST_TIME_KEY = "LevelBestTime.";
    static constexpr const char* DIAMONDS_KEY = "LevelDiamonds.";
    static constexpr const char* DIAMONDS_TOTAL_KEY = "LevelDiamondsTotal.";
    // The level number the game manager keeps; the level on show is always open.
    static constexpr const char* LEVEL_INDEX_KEY = "LevelIndex";

    static std::string key(const char* prefix, int level);

    static LevelRecord read(int level);
    // Keeps the better of the stored record and `run` (least time, most diamonds) and says what changed.
    static LevelRunOutcome recordRun(int level, const LevelRun& run);
    // The records of levels 1 .. levelCount, level 1 first.
    static std::vector<LevelRecord> readAll(int levelCount);
    // Level 1, the level stored under "LevelIndex" and those before it, and every level up to one past
    // the last one finished are open; the rest are locked until the one before them is finished.
    // `records` as readAll gives them.
    static bool isUnlocked(int level, const std::vector<LevelRecord>& records);
    // The template of level `level`: "Levels/" + number + "/Level".
    static std::string levelPath(int level);
    // How many levels the content holds: Levels/1 .. Levels/N, counted up to the first missing number.
    static int levelCount();
    // "m:ss.s", seconds rounded down to tenths.
    static std::string formatTime(float seconds);
};

} // namespace jf
