/*
 * Tests what the game remembers about levels: which are open, the best time and diamonds of a
 * level, and what is left of stored data that is partly damaged. The fixture keeps one data folder
 * for a whole test, while the engine on it can be destroyed and built again to act as a new run of
 * the game. Tests write through recordRun or straight into the preferences and then read back, so
 * they check what was stored and not only what was returned.
 */
#include "ui/LevelProgress.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

using namespace jf;

namespace {

// One player's data folder, with the game started (and started again) on it.
class LevelProgressTest : public ::testing::Test {
protected:
    LevelProgressTest() { restart(); }

    // A new run of the game on the same data folder: only what was written survives.
    void restart() {
        // The old engine has to go first: the assignment alone would build the new one while the
        // old one is still alive.
        engine.reset();
        engine = std::make_unique<Engine>(EngineConfig{test::assetsDir(), data.path()});
    }
    void writePrefsFile(const std::string& json) {
        // With the engine gone before the write, the old run cannot put its own preferences over
        // this file.
        engine.reset();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the restart reads the file.
        std::ofstream(data.path() / "prefs.json") << json;
        restart();
    }
    // Reads the records once and asks about the numbers 1 to levelCount; numbers outside that
    // range need checks of their own.
    std::vector<int> unlockedOf(int levelCount) const {
        const std::vector<LevelRecord> records = LevelProgress::readAll(levelCount);
        std::vector<int> out;
        for (int n = 1; n <= levelCount; ++n)
            if (LevelProgress::isUnlocked(n, records))
                out.push_back(n);
        return out;
    }

    test::TempDir data;
    std::unique_ptr<Engine> engine;
};

TEST_F(LevelProgressTest, OnlyLevelOneIsOpenOnAFirstRun) {
    EXPECT_EQ(unlockedOf(8), (std::vector<int>{1}));
    EXPECT_FALSE(LevelProgress::read(1).finished);
}

TEST_F(LevelProgressTest, FinishingALevelOpensTheNextOneAndNoOther) {
    // A run is given as diamonds found, diamonds in the level and seconds.
    LevelProgress::recordRun(1, {1, 3, 20.0f});
    EXPECT_EQ(unlockedOf(8), (std::vector<int>{1, 2}));
    // No diamonds were found here and level 3 still opens: finishing is enough.
    LevelProgress::recordRun(2, {0, 0, 30.0f});
    EXPECT_EQ(unlockedOf(8), (std::vector<int>{1, 2, 3}));
}

TEST_F(LevelProgressTest, TheLastLevelFinishedOpensNothingPastTheEnd) {
    for (int n = 1; n <= 3; ++n)
        LevelProgress::recordRun(n, {0, 0, 10.0f});
    EXPECT_EQ(unlockedOf(3), (std::vector<int>{1, 2, 3}));
    // Level 3 is finished, but the records cover only levels 1 to 3, so 4 is refused, and so is 0.
    EXPECT_FALSE(LevelProgress::isUnlocked(4, LevelProgress::readAll(3)));
    EXPECT_FALSE(LevelProgress::isUnlocked(0, LevelProgress::readAll(3)));
}

TEST_F(LevelProgressTest, TheStoredLevelNumberAndTheLevelsBeforeItAreOpen) {
    // A player of a version without the map resumes at level 5: the map does not lock it away.
    PlayerPrefs::setInt(LevelProgress::LEVEL_INDEX_KEY, 5);
    // No run was recorded, so the stored number by itself opens levels 1 to 5.
    EXPECT_EQ(unlockedOf(8), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(LevelProgressTest, ABetterRunReplacesTheRecordAndAWorseOneKeepsIt) {
    struct Case {
        const char* what;
        LevelRun run;
        bool newBestTime;
        bool moreDiamonds;
        float bestSeconds;
        int diamonds;
    };
    // The rows build on each other, since they all go to level 4 in one store, so their order
    // matters. Time and diamonds are kept apart: the third row lowers the time from 40 to 35.5
    // while its 0 diamonds leave the 1 in place, and the fourth raises the diamonds to 3 while its
    // 50 s leaves 35.5. The last row shows that an equal time is not a new best.
    const Case cases[] = {
        {"first finish", {1, 3, 40.0f}, true, true, 40.0f, 1},
        {"slower, no more diamonds", {1, 3, 45.0f}, false, false, 40.0f, 1},
        {"faster, fewer diamonds", {0, 3, 35.5f}, true, false, 35.5f, 1},
        {"slower, more diamonds", {3, 3, 50.0f}, false, true, 35.5f, 3},
        {"the same time again", {3, 3, 35.5f}, false, false, 35.5f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelRunOutcome outcome = LevelProgress::recordRun(4, c.run);
        EXPECT_EQ(outcome.newBestTime, c.newBestTime);
        EXPECT_EQ(outcome.moreDiamonds, c.moreDiamonds);
        // The record is read back from the store and compared with the outcome, so what the caller
        // is told must agree with what was kept.
        const LevelRecord stored = LevelProgress::read(4);
        EXPECT_TRUE(stored.finished);
        EXPECT_EQ(stored.bestSeconds, c.bestSeconds);
        EXPECT_EQ(stored.diamonds, c.diamonds);
        EXPECT_EQ(stored.diamondsTotal, 3);
        EXPECT_EQ(outcome.after.bestSeconds, stored.bestSeconds);
        EXPECT_EQ(outcome.after.diamonds, stored.diamonds);
    }
}

TEST_F(LevelProgressTest, ALevelWithAnotherNumberOfDiamondsCountsItsDiamondsAgain) {
    LevelProgress::recordRun(4, {3, 3, 40.0f});
    // The level was changed: it now holds five diamonds, and two of them were found.
    const LevelRunOutcome outcome = LevelProgress::recordRun(4, {2, 5, 50.0f});
    // The old 3 of 3 gives way to 2 of 5 although 2 is fewer, since counts against different
    // totals cannot be compared. The best time is not tied to the total, so 40 s still stands
    // against 50 s.
    EXPECT_EQ(LevelProgress::read(4).diamonds, 2);
    EXPECT_EQ(LevelProgress::read(4).diamondsTotal, 5);
    EXPECT_EQ(LevelProgress::read(4).bestSeconds, 40.0f);
    // The new count is reported as more diamonds even though the number fell from 3 to 2.
    EXPECT_TRUE(outcome.moreDiamonds);
}

TEST_F(LevelProgressTest, BestTimesDiamondsAndLocksSurviveARestart) {
    LevelProgress::recordRun(1, {2, 3, 41.52f});
    LevelProgress::recordRun(2, {0, 1, 63.0f});
    restart();
    const LevelRecord one = LevelProgress::read(1);
    EXPECT_TRUE(one.finished);
    // The comparison is exact: the float has to come back from the file with the same value, not
    // rounded to tenths.
    EXPECT_EQ(one.bestSeconds, 41.52f);
    EXPECT_EQ(one.diamonds, 2);
    EXPECT_EQ(one.diamondsTotal, 3);
    EXPECT_EQ(LevelProgress::read(2).diamonds, 0);
    EXPECT_EQ(unlockedOf(8), (std::vector<int>{1, 2, 3}));
}

TEST_F(LevelProgressTest, ADamagedEntryLosesOnlyItself) {
    LogCapture log;
    // Level 7's time is text, level 6's diamond count is not a number the store can read at all.
    writePrefsFile(R"({
        "LevelIndex": {"type": "int", "value": 3},
        "LevelBestTime.5": {"type": "float", "value": 12.5},
        "LevelDiamonds.5": {"type": "int", "value": 1},
        "LevelDiamondsTotal.5": {"type": "int", "value": 2},
        "LevelBestTime.6": {"type": "float", "value": 20.0},
        "LevelDiamonds.6": {"type": "int", "value": "garbage"},
        "LevelDiamondsTotal.6": {"type": "int", "value": 4},
        "LevelBestTime.7": {"type": "string", "value": "garbage"},
        "LevelDiamonds.7": {"type": "int", "value": 2},
        "LevelDiamondsTotal.7": {"type": "int", "value": 3}
    })");
    const LevelRecord five = LevelProgress::read(5);
    EXPECT_EQ(five.bestSeconds, 12.5f);
    EXPECT_EQ(five.diamonds, 1);

    const LevelRecord six = LevelProgress::read(6);
    EXPECT_TRUE(six.finished);
    EXPECT_EQ(six.bestSeconds, 20.0f);
    // An unreadable count is absent and not 0, so it cannot be taken for a run that found nothing;
    // the time and the total, stored under their own keys, are kept.
    EXPECT_FALSE(six.diamonds.has_value());
    EXPECT_EQ(six.diamondsTotal, 4);

    const LevelRecord seven = LevelProgress::read(7);
    // The level still counts as finished without a usable time, so a damaged time does not lock
    // level 8 again.
    EXPECT_TRUE(seven.finished);
    EXPECT_FALSE(seven.bestSeconds.has_value());
    EXPECT_EQ(seven.diamonds, 2);
    EXPECT_EQ(seven.diamondsTotal, 3);

    // Levels 1 to 3 by the level number, 4 to 8 by the finished levels 5, 6 and 7.
    EXPECT_EQ(unlockedOf(10), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    // The next finish of level 7 writes a good time in place of the damaged one.
    const LevelRunOutcome outcome = LevelProgress::recordRun(7, {1, 3, 30.0f});
    EXPECT_TRUE(outcome.newBestTime);
    EXPECT_EQ(LevelProgress::read(7).bestSeconds, 30.0f);
    // The run found 1 of 3, so the stored 2 of 3 stays; only the missing time is filled in.
    EXPECT_EQ(LevelProgress::read(7).diamonds, 2);
}

TEST_F(LevelProgressTest, StoredValuesOutOfRangeAreLeftOutOfTheRecord) {
    struct Case {
        const char* what;
        const char* json;
        bool timeKept;
        bool diamondsKept;
    };
    // Only the value that breaks its bounds is dropped: a time below 0, a count above the total (5
    // of 2) or a count below 0. The other value in the same row must survive.
    const Case cases[] = {
        {"a negative time", R"({"LevelBestTime.2": {"type": "float", "value": -3.0},
                               "LevelDiamonds.2": {"type": "int", "value": 1},
                               "LevelDiamondsTotal.2": {"type": "int", "value": 2}})",
         false, true},
        {"more diamonds than the level holds", R"({"LevelBestTime.2": {"type": "float", "value": 9.0},
                               "LevelDiamonds.2": {"type": "int", "value": 5},
                               "LevelDiamondsTotal.2": {"type": "int", "value": 2}})",
         true, false},
        {"a negative diamond count", R"({"LevelBestTime.2": {"type": "float", "value": 9.0},
                               "LevelDiamonds.2": {"type": "int", "value": -1},
                               "LevelDiamondsTotal.2": {"type": "int", "value": 2}})",
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writePrefsFile(c.json);
        const LevelRecord two = LevelProgress::read(2);
        EXPECT_TRUE(two.finished);
        EXPECT_EQ(two.bestSeconds.has_value(), c.timeKept);
        EXPECT_EQ(two.diamonds.has_value(), c.diamondsKept);
        // Level 2 counts as finished in every row, so level 3 is open whichever value was dropped.
        EXPECT_TRUE(LevelProgress::isUnlocked(3, LevelProgress::readAll(4)));
    }
}

TEST_F(LevelProgressTest, LevelsAreCountedUpToTheFirstMissingNumber) {
    test::TempDir assets;
    // Number 4 is left out. Counting stops there, so the answer is 3, neither the 4 folders that
    // exist nor the highest number, 5.
    for (int n : {1, 2, 3, 5}) {
        std::filesystem::create_directories(assets.path() / "Levels" / std::to_string(n));
        std::ofstream(assets.path() / "Levels" / std::to_string(n) / "Level.json") << R"({"name": "L"})";
    }
    // restart() would bring back the usual assets folder, so its two steps are written out here
    // with the temporary one.
    engine.reset();
    engine = std::make_unique<Engine>(EngineConfig{assets.path(), data.path()});
    EXPECT_EQ(LevelProgress::levelCount(), 3);
}

TEST(LevelProgressTimeTest, TimesReadAsMinutesSecondsAndTenths) {
    // Tenths are cut off, not rounded: 59.99 reads 0:59.9, where rounding would carry it to
    // 1:00.0. 754.3 s is 12 * 60 + 34.3. A negative time gives dashes in place of digits.
    const std::pair<float, const char*> cases[] = {{0.0f, "0:00.0"},  {41.52f, "0:41.5"},  {59.99f, "0:59.9"},
                                                   {60.0f, "1:00.0"}, {754.3f, "12:34.3"}, {-1.0f, "-:--.-"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(LevelProgress::formatTime(seconds), text) << seconds;
}

} // namespace
