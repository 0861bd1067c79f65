#include "levels/ReplayRun.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace jf::levels {
namespace {

const std::filesystem::path REPLAYS = JF_REPLAYS_DIR;

// The recorded path of every emoji in each replay, bit for bit (ReplayResult::trajectoryHash): levelN.txt
// for level N, then the run through all levels. A change that only restructures code must leave them as
// they are; one that changes how the game plays records the new values and says why
// (tests/replays/tools/remake makes the replays again and rewrites this table).
const std::vector<std::pair<int, std::uint64_t>> LEVEL_TRAJECTORIES = {
    {1, 0x332ca2761682516aull},  {2, 0x33ad4dde1f238637ull},  {3, 0xca944863dc6ca951ull},  {4, 0x0f3cb2724b13baa0ull},
    {5, 0x781aa00b9ce42b6dull},  {6, 0x47ea62374ba56b75ull},  {7, 0x6a52986774e71582ull},  {8, 0x456dba7036bad69bull},
    {9, 0x62af7d8a8125c892ull},  {10, 0x077792699786fbfeull}, {11, 0x32452195cd74e215ull}, {12, 0x23e05b3cafddbd46ull},
    {13, 0xdb439320937d8268ull}, {14, 0xd7781fda520894d8ull}, {15, 0x9681c48437e3fa83ull}, {16, 0xfbafba2cef945be3ull},
};
const std::uint64_t FLOW_TRAJECTORY = 0x9a8edcc54eba9a6dull;
// Where play goes after the last level.
const int RETURN_LEVEL = 4;

// The levels of the content: 1, 2, ... up to the first number without a level template.
int lastLevel() {
    int n = 0;
    while (std::filesystem::exists(test::assetsDir() / "Levels" / std::to_string(n + 1) / "Level.json"))
        ++n;
    return n;
}

struct ReplayCase {
    std::string name;
    std::string script;
    int startLevel;
    std::vector<int> completed; // levels whose complete screen the run reaches, in order
    std::uint64_t trajectory;
};

// Test names and failure messages show the replay file, not the bytes of the case.
void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << c.script;
}

std::string joined(const std::vector<std::string>& v) {
    std::ostringstream out;
    for (const std::string& s : v)
        out << "\n  " << s;
    return out.str();
}

class LevelReplaysTest : public ::testing::TestWithParam<ReplayCase> {};

// Each replay is the touches of a real play-through from the level's start screen: the start button,
// the drags that steer the jelly down the course into the glasses, and the advance button of the
// complete screen. The simulation is deterministic, so the same touches must finish the same level
// every time; a change that breaks a replay changed how a level plays.
TEST_P(LevelReplaysTest, ReachesTheCompleteScreenOfEveryLevelItPlaysAndAdvances) {
    const ReplayCase& c = GetParam();
    test::TempDir data;
    ReplayOptions o;
    o.script = REPLAYS / c.script;
    o.level = c.startLevel;
    o.dataDir = data.path();
    o.assetsDir = test::assetsDir();
    const ReplayResult r = runReplay(o);
    ASSERT_EQ(r.exitCode, 0);

    std::vector<int> completed;
    for (const auto& [level, frame] : r.completeScreens)
        completed.push_back(level);
    const ReplaySample* last = r.lastSample();
    EXPECT_EQ(completed, c.completed) << "the jelly's last place: "
                                      << (last ? r.describeAround(last->frame) : std::string("no player seen"));

    // The advance button reports each level as completed, then the next one starts (the return level
    // after the last one).
    const int lastInContent = lastLevel();
    std::vector<std::string> expected;
    expected.push_back("LevelStarted " + std::to_string(c.startLevel));
    for (int level : c.completed) {
        expected.push_back("LevelComplete " + std::to_string(level));
        expected.push_back("LevelStarted " + std::to_string(level >= lastInContent ? RETURN_LEVEL : level + 1));
    }
    EXPECT_EQ(r.levelEvents, expected) << "events:" << joined(r.levelEvents);
    EXPECT_EQ(r.trajectoryHash(), c.trajectory) << std::hex << "trajectory hash 0x" << r.trajectoryHash();
}

std::vector<ReplayCase> cases() {
    std::vector<ReplayCase> out;
    std::vector<int> all;
    for (const auto& [n, hash] : LEVEL_TRAJECTORIES) {
        out.push_back({"Level" + std::to_string(n), "level" + std::to_string(n) + ".txt", n, {n}, hash});
        all.push_back(n);
    }
    // One run from level 1 through every level and on to the return level, the replays chained.
    all.push_back(RETURN_LEVEL);
    out.push_back({"FromLevelOneThroughEveryLevelBackToFour", "flow-1-" + std::to_string(all.size() - 1) + "-4.txt", 1,
                   all, FLOW_TRAJECTORY});
    return out;
}

// A level without a replay is a level nobody has shown can be finished; every level of the content,
// and no other, has one in the table.
TEST(LevelReplaysTableTest, HoldsOneReplayForEveryLevelOfTheContent) {
    std::vector<int> levels, inTable;
    for (int n = 1; n <= lastLevel(); ++n) {
        levels.push_back(n);
        EXPECT_TRUE(std::filesystem::exists(REPLAYS / ("level" + std::to_string(n) + ".txt"))) << "level " << n;
    }
    for (const auto& [n, hash] : LEVEL_TRAJECTORIES)
        inTable.push_back(n);
    EXPECT_EQ(inTable, levels);
    EXPECT_LE(RETURN_LEVEL, lastLevel());
}

// Level 1's replay with the back key pausing play at frame `pauseAt` and resuming `frames` later:
// every command after the pause comes `frames` later.
std::string withPause(const std::filesystem::path& script, int pauseAt, int frames) {
    std::ifstream in(script);
    std::ostringstream out;
    out << pauseAt << " key down escape\n" << pauseAt + 1 << " key up escape\n";
    out << pauseAt + frames << " key down escape\n" << pauseAt + frames + 1 << " key up escape\n";
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        int frame = 0;
        std::string rest;
        if (line.empty() || line[0] == '#' || !(words >> frame)) {
            out << line << "\n";
            continue;
        }
        std::getline(words, rest);
        out << (frame > pauseAt ? frame + frames : frame) << rest << "\n";
    }
    return out.str();
}

// A pause in the middle of play (the jelly falling between two drags) holds the simulation and lets
// it go on exactly where it stopped: the run is the unpaused one, bit for bit. The sampler runs in
// simulated frames only, so the two runs' samples line up frame for frame; were the pause not
// taken, the shifted drags would steer the jelly elsewhere.
TEST(PausedReplayTest, APauseInTheMiddleLeavesEveryEmojisPathAsItWas) {
    test::TempDir data, pausedData;
    ReplayOptions o;
    o.script = REPLAYS / "level1.txt";
    o.dataDir = data.path();
    o.assetsDir = test::assetsDir();
    const ReplayResult straight = runReplay(o);

    const int pauseAt = 200, pausedFrames = 60;
    test::writeFile(pausedData / "paused.txt", withPause(o.script, pauseAt, pausedFrames));
    o.script = pausedData / "paused.txt";
    o.dataDir = pausedData / "data";
    const ReplayResult paused = runReplay(o);

    ASSERT_EQ(paused.exitCode, 0);
    EXPECT_EQ(paused.frames, straight.frames);
    ASSERT_EQ(paused.samples.size(), straight.samples.size());
    EXPECT_EQ(paused.completeScreens, straight.completeScreens);
    EXPECT_EQ(paused.trajectoryHash(), straight.trajectoryHash());
    EXPECT_EQ(straight.trajectoryHash(), LEVEL_TRAJECTORIES.front().second);
}

INSTANTIATE_TEST_SUITE_P(Replays, LevelReplaysTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<ReplayCase>& i) { return std::string(i.param.name); });

} // namespace
} // namespace jf::levels
