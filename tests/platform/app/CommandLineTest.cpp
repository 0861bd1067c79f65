/*
 * Feeds argument lists to parseCommandLine and checks the Options that come back or the
 * CommandLineError that is thrown. One test sets every flag at once, one goes through lists that
 * must be refused, and the last pins down the exact text for a screenshot that lies past the end
 * of the run. Checks that involve two flags hold whichever of them comes first.
 */
#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

using namespace jf;

namespace {

TEST(CommandLineTest, EveryFlagIsRead) {
    Options o = parseCommandLine({"--headless",
                                  "--scene",
                                  "Game",
                                  "--frames",
                                  "120",
                                  "--data-dir",
                                  "D",
                                  "--input",
                                  "in.txt",
                                  "--record",
                                  "out.txt",
                                  "--screenshot",
                                  "100:start.png",
                                  "--screenshot",
                                  "5:a.png",
                                  "--assets",
                                  "A",
                                  "--dev",
                                  "--level",
                                  "3",
                                  "--size",
                                  "720x1280",
                                  "--mute",
                                  "--watch"});
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.watch);
    // --watch has to be asked for: --dev permits it but does not turn it on. On its own, without
    // --dev, it is refused, as the last row of the bad lists shows.
    EXPECT_FALSE(parseCommandLine({"--dev"}).watch);
    EXPECT_TRUE(o.mute);
    EXPECT_FALSE(parseCommandLine({}).mute);
    EXPECT_TRUE(o.dev);
    EXPECT_EQ(o.scene, "Game");
    // An optional value, so a frame count that was not given can be told apart from a count of 0.
    EXPECT_EQ(*o.frames, 120);
    EXPECT_EQ(o.dataDir, "D");
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.recordFile, "out.txt");
    // A repeated --screenshot adds to the list, in command line order and not sorted by frame: 100
    // stays ahead of 5.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].frame, 100);
    EXPECT_EQ(o.screenshots[0].path, "start.png");
    EXPECT_EQ(o.assetsDir, "A");
    EXPECT_EQ(*o.level, 3);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
}

TEST(CommandLineTest, WrongCommandLinesAreRejectedWithAReason) {
    // Rows cover an unknown flag, a missing value, values of the wrong form or range, empty paths,
    // and flags that clash. Frames are numbered from 0, so --frames 10 ends with frame 9 and a
    // picture of frame 10 is refused; with --frames 0 even frame 0 is too late.
    const std::vector<std::vector<std::string>> bad = {{"--frobnicate"},
                                                       {"--frames"},
                                                       {"--frames", "ten"},
                                                       {"--frames", "-1"},
                                                       {"--screenshot", "100"},
                                                       {"--screenshot", ":x.png"},
                                                       {"--size", "100"},
                                                       {"--scene", "../etc"},
                                                       {"--level", "0"},
                                                       {"--frames", "10", "--screenshot", "10:a.png"},
                                                       {"--screenshot", "0:a.png", "--frames", "0"},
                                                       {"--record", ""},
                                                       {"--input", ""},
                                                       {"--data-dir", ""},
                                                       {"--assets", ""},
                                                       {"--watch"}};
    // Every row has at least one argument, which args[0] and args.back() in the failure text rely
    // on.
    for (const auto& args : bad)
        EXPECT_THROW(parseCommandLine(args), CommandLineError) << args[0] << " " << args.back();
}

TEST(CommandLineTest, AScreenshotPastTheRunNamesTheFrameAndTheRunsLength) {
    try {
        // The screenshot comes before --frames here, so the two can be compared only once the
        // whole line has been read.
        parseCommandLine({"--screenshot", "30:end.png", "--frames", "30"});
        // Reached only when nothing was thrown; it fails the test and leaves it.
        FAIL();
    } catch (const CommandLineError& e) {
        EXPECT_STREQ(e.what(), "--screenshot 30:end.png is past the run: --frames 30 stops before frame 30");
    }
    // The other side of the limit: 30 frames are 0 to 29, so frame 29 is still accepted.
    EXPECT_EQ(parseCommandLine({"--screenshot", "29:end.png", "--frames", "30"}).screenshots.size(), 1u);
}

} // namespace
