/*
 * Checks the text format that scripts input by frame number: parsing it, playing it into an Input,
 * writing it back and refusing bad lines. A parsed script is asked for the events of one frame at
 * a time, and feeding a frame pushes those into the Input. Taps and drags are single lines that
 * spread over several frames, and much of what is checked is how they mix with plain lines, where
 * they end and how large they may get. Errors must name the script and the line.
 */
#include "platform/input/InputScript.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace jf;

namespace {

InputScript parse(const std::string& text) {
    std::istringstream in(text);
    // The name appears in error messages, which the tests below search for "script.txt:2:".
    return InputScript::parse(in, "script.txt");
}

void runFrame(const InputScript& s, int frame, Input& input) {
    // Feeding comes first: beginFrame takes in what has been pushed so far, so the other order
    // would show the events a frame late.
    s.feed(frame, input);
    input.beginFrame();
}

TEST(InputScriptTest, TouchesGoThroughTheirPhases) {
    auto s = parse("0 touch down 3 100 200\n2 touch move 3 110 190\n3 touch up 3 110 190\n");
    Input input;
    runFrame(s, 0, input);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).fingerId, 3);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    // Frame 1 has no line in the script, and the finger stays down without motion.
    runFrame(s, 1, input);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary);
    runFrame(s, 2, input);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.getTouch(0).deltaPosition, Vec2(10, -10));
    runFrame(s, 3, input);
    // A lifted finger is still listed in the frame of its release and gone in the next.
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    runFrame(s, 4, input);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputScriptTest, MouseKeysTextAndFrameTimes) {
    auto s =
        parse("# comment\n0 dt 0.02\n0 mouse down 5 6\n0 key down k\n0 text hello world\n1 mouse up 5 6\n1 key up k\n");
    Input input;
    runFrame(s, 0, input);
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_TRUE(input.getKeyDown("k"));
    // The text runs to the end of the line, its space included.
    EXPECT_EQ(input.inputString(), "hello world");
    EXPECT_FLOAT_EQ(*s.frameTime(0), 0.02f);
    // A frame without a dt line has no time of its own, which is told apart from a time of zero.
    EXPECT_FALSE(s.frameTime(1).has_value());
    runFrame(s, 1, input);
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_FALSE(input.getKey("k"));
    EXPECT_TRUE(input.getKeyUp("k"));
}

TEST(InputScriptTest, ATapIsATouchDownAndUp) {
    // One line makes two events: down in frame 4 and up in frame 5.
    auto s = parse("4 tap 10 20\n");
    Input input;
    runFrame(s, 4, input);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    runFrame(s, 5, input);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.getTouch(0).position, Vec2(10, 20));
}

TEST(InputScriptTest, TouchesCanDriveTheMouseButton) {
    auto s = parse("0 touch down 0 10 10\n1 touch up 0 10 10\n");
    Input input;
    // Set before the first frame is played, so the press already counts as a mouse press.
    input.simulateMouseWithTouches = true;
    runFrame(s, 0, input);
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), Vec2(10, 10));
    runFrame(s, 1, input);
    EXPECT_TRUE(input.getMouseButtonUp(0));
}

TEST(InputScriptTest, AWrittenScriptReadsBackTheSame) {
    auto s = parse("0 ticks 123456789\n0 dt 0.0166667\n0 touch down 0 1.5 2.25\n1 drag 0 0 30 0 3\n7 key down "
                   "return\n8 text a b\n");
    std::stringstream out;
    s.write(out);
    auto again = InputScript::parse(out, "again");
    std::stringstream out2;
    again.write(out2);
    // Compares two written forms and not the source text, because writing turns the drag into
    // plain touch lines.
    EXPECT_EQ(out.str(), out2.str());
    EXPECT_EQ(again.lastFrame(), 8);
    EXPECT_EQ(again.startTicks(), 123456789);
}

TEST(InputScriptTest, BadLinesNameTheLine) {
    for (const char* bad : {"x touch down 0 1 2", "0 touch sideways 0 1 2", "0 touch down 0 1", "0 fly 1 2", "0 dt -1",
                            "0 mouse down 1 2 3", "-4 key down k", "0 drag 0 0 1 1 0"}) {
        try {
            parse(std::string("# first\n") + bad + "\n");
            FAIL() << bad;
        } catch (const InputScriptError& e) {
            EXPECT_NE(std::string(e.what()).find("script.txt:2:"), std::string::npos) << e.what();
        }
    }
}

std::string describe(const std::vector<InputEvent>& events) {
    std::ostringstream out;
    // Writes the events under frame 0 with no frame time, so expected texts start with "0"
    // whichever frame was asked for.
    InputScript::writeFrame(out, 0, std::nullopt, events);
    return out.str();
}

TEST(InputScriptTest, EveryNumberAScriptGivesIsBoundedAndTheErrorNamesTheLine) {
    struct Case {
        std::string line;
        std::string message;
    };
    // A drag presses in its first frame, moves in the n after it and lifts one later: 5 frames
    // from 99999999 end at 99999999 + 5 + 1 = 100000005. Some numbers don't fit 64 bits and must
    // still be refused with their digits intact. In the drag from -3e38 to 3e38 both ends fit a
    // float but their distance doesn't, so the coordinates themselves are bounded.
    const Case cases[] = {
        {"0 drag 100 500 400 500 2147483647", "the frame count 2147483647 is more than 100000000"},
        {"0 drag 100 500 400 500 9223372036854775807", "the frame count 9223372036854775807 is more than"},
        {"99999999 drag 0 0 1 1 5", "a drag of 5 frames from frame 99999999 ends at frame 100000005, past frame "
                                    "100000000, the last a script may use"},
        {"100000000 tap 1 1", "a tap from frame 100000000 ends at frame 100000001"},
        {"100000000 click 1 1", "a click from frame 100000000 ends at frame 100000001"},
        {"100000001 touch down 0 1 1", "frame 100000001 is past frame 100000000"},
        {"99999999999999999999 key down k", "frame 99999999999999999999 is past frame 100000000"},
        {"-99999999999999999999 key down k", "a line must start with a frame number"},
        {"0 touch down 256 1 1", "the finger id 256 is more than 255"},
        {"0 touch down 4294967296 1 1", "the finger id 4294967296 is more than 255"},
        {"0 touch move 0 10000000 1", "x must be within 1000000 pixels of the origin"},
        {"0 mouse down 1 -1e7", "y must be within 1000000 pixels"},
        {"0 drag -3e38 0 3e38 0 10", "x0 must be within 1000000 pixels"},
        {"0 tap 1e30 1", "x must be within"},
        {"0 ticks 9223372036854775807", "ticks must be from 0 to 1000000000000000 milliseconds"},
        {"0 ticks -5", "ticks must be from 0"},
        {"0 text " + std::string(5000, 'a'), "the line is longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        try {
            parse("# first\n" + c.line + "\n");
            ADD_FAILURE() << c.line.substr(0, 60);
        } catch (const InputScriptError& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with("script.txt:2: ")) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST(InputScriptTest, TheLongestDragIsKeptAsOneEntryAndPlaysFrameByFrame) {
    // Expanded, this would be a hundred million events.
    auto s = parse("3 drag 0 10 100 10 99999995\n");
    // 3 + 99999995 + 1, the frame of the release.
    EXPECT_EQ(s.lastFrame(), 99999999);
    EXPECT_EQ(describe(s.eventsAt(2)), "");
    EXPECT_EQ(describe(s.eventsAt(3)), "0 touch down 0 0 10\n");
    // A fifth of the way is a whole number of frames, 19999999, so x is 100 / 5 = 20. The position
    // is worked out from the frame asked for.
    const auto fifth = s.eventsAt(3 + 99999995 / 5);
    ASSERT_EQ(fifth.size(), 1u);
    EXPECT_EQ(fifth[0].kind, InputEvent::Kind::TouchMove);
    EXPECT_NEAR(fifth[0].position.x, 20.0f, 1e-4f);
    // The last move lands on the end point itself, one frame before the release there.
    EXPECT_EQ(describe(s.eventsAt(99999998)), "0 touch move 0 100 10\n");
    EXPECT_EQ(describe(s.eventsAt(99999999)), "0 touch up 0 100 10\n");
    EXPECT_EQ(describe(s.eventsAt(100000000)), "");
}

TEST(InputScriptTest, EventsOfOneFrameApplyInFileOrderWhateverMadeThem) {
    auto s = parse("0 drag 0 0 30 0 3\n"
                   "2 touch down 1 5 5\n"
                   "1 drag 10 10 10 40 2\n"
                   "1 tap 7 7\n"
                   "2 key down k\n");
    // The order is that of the lines, even where a later line starts in an earlier frame. The
    // first drag is 2/3 of the way to 30, so at 20; the second is halfway from 10 to 40, so at 25;
    // the tap from frame 1 lifts here.
    EXPECT_EQ(describe(s.eventsAt(2)), "0 touch move 0 20 0\n"
                                       "0 touch down 1 5 5\n"
                                       "0 touch move 0 10 25\n"
                                       "0 touch up 0 7 7\n"
                                       "0 key down k\n");
    // Both drags end together: 0 + 3 + 1 and 1 + 2 + 1.
    EXPECT_EQ(describe(s.eventsAt(4)), "0 touch up 0 30 0\n"
                                       "0 touch up 0 10 40\n");
    Input input;
    s.feed(2, input);
    input.beginFrame();
    EXPECT_EQ(describe(input.lastFrameEvents()), describe(s.eventsAt(2)));

    // Written out, the drags become touch lines that play the same.
    std::stringstream out;
    s.write(out);
    auto again = InputScript::parse(out, "again");
    // Goes one frame past the last event, to show that nothing is added at the end.
    for (int f = 0; f <= 5; ++f)
        EXPECT_EQ(describe(again.eventsAt(f)), describe(s.eventsAt(f))) << f;
}

TEST(InputScriptTest, ScriptsThatAreNotTextFilesOfBoundedSizeAreRefused) {
    test::TempDir dir;
    struct Case {
        std::string path;
        std::string message;
    };
    // The device in the last case supplies bytes without end, so the limit has to hold on what is
    // read and can't rely on a size reported beforehand.
    const Case cases[] = {
        {dir.path().string(), "is a folder, not an input script"},
        {(dir / "missing.txt").string(), "cannot open the input script (no such file)"},
        {"/dev/zero", "the file is larger than " + std::to_string(InputScript::MAX_SCRIPT_BYTES) + " bytes"},
    };
    for (const Case& c : cases) {
        try {
            InputScript::load(c.path);
            ADD_FAILURE() << c.path;
        } catch (const InputScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }

    // Comment lines of 4000 bytes, one past 64 MiB in all.
    const std::string line = "#" + std::string(3998, 'c') + "\n";
    std::string text;
    while (text.size() <= InputScript::MAX_SCRIPT_BYTES)
        text += line;
    try {
        parse(text);
        ADD_FAILURE() << "a script of " << text.size() << " bytes";
    } catch (const InputScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("the script is longer than 64 MiB"), std::string::npos) << e.what();
    }
    // Cuts back to whole lines: 67108864 % 4000 is 864, which leaves 67108000 bytes. A cut within
    // a line would make the tap below part of a comment. The tap's few bytes still fit under the
    // limit.
    text.resize(InputScript::MAX_SCRIPT_BYTES - InputScript::MAX_SCRIPT_BYTES % line.size());
    // The tap is pressed in frame 0 and lifted in frame 1, so a last frame of 1 shows that the end
    // of the long text was read.
    EXPECT_TRUE(parse(text + "0 tap 1 1\n").lastFrame() == 1);
}

} // namespace
