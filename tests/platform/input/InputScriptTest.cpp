#include "platform/input/InputScript.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace jf;

namespace {

InputScript parse(const std::string& text) {
    std::istringstream in(text);
    return InputScript::parse(in, "script.txt");
}

void runFrame(const InputScript& s, int frame, Input& input) {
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
    runFrame(s, 1, input);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary);
    runFrame(s, 2, input);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.getTouch(0).deltaPosition, Vec2(10, -10));
    runFrame(s, 3, input);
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
    EXPECT_EQ(input.inputString(), "hello world");
    EXPECT_FLOAT_EQ(*s.frameTime(0), 0.02f);
    EXPECT_FALSE(s.frameTime(1).has_value());
    runFrame(s, 1, input);
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_FALSE(input.getKey("k"));
    EXPECT_TRUE(input.getKeyUp("k"));
}

TEST(InputScriptTest, ATapIsATouchDownAndUp) {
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

} // namespace
