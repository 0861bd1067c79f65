#include "dev_tools/DebugConsoleEvent.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace jf;

namespace {

// One step of a word test run on a fresh event: which test, its argument, the expected answer and
// the cursor afterwards.
enum class Op { IsInt, AndInt, IsString, AndString, IsStrings, PopInt, PopIntFails };
struct Step {
    Op op;
    std::vector<std::string> words; // argument of the string tests
    int expected;                   // bool answer (0 / 1), or the popped integer
    int cursorAfter;
};
struct Case {
    const char* line;
    std::vector<Step> steps;
};

class WordTests : public ::testing::TestWithParam<Case> {};

TEST_P(WordTests, AnswerAndMoveTheCursorAsTheConsoleRulesSay) {
    const Case& c = GetParam();
    DebugConsoleEvent e(c.line);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        int got = 0;
        switch (s.op) {
        case Op::IsInt:
            got = e.isInt();
            break;
        case Op::AndInt:
            got = e.andInt();
            break;
        case Op::IsString:
            got = e.isString(s.words.at(0));
            break;
        case Op::AndString:
            got = e.andString(s.words.at(0));
            break;
        case Op::IsStrings:
            got = e.isStrings(s.words);
            break;
        case Op::PopInt:
            got = e.popInt();
            break;
        case Op::PopIntFails:
            EXPECT_ANY_THROW(e.popInt()) << "line '" << c.line << "', step " << i;
            got = 0;
            break;
        }
        EXPECT_EQ(got, s.expected) << "line '" << c.line << "', step " << i;
        EXPECT_EQ(e.cursor(), s.cursorAfter) << "line '" << c.line << "', step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Console, WordTests,
    ::testing::Values(
        // The load command as the game manager tests it.
        Case{"load level 10",
             {{Op::IsStrings, {"load", "level"}, 1, 2}, {Op::AndInt, {}, 1, 3}, {Op::PopInt, {}, 10, 2}}},
        Case{"load level x", {{Op::IsStrings, {"load", "level"}, 1, 2}, {Op::AndInt, {}, 0, 2}}},
        Case{"load level", {{Op::IsStrings, {"load", "level"}, 1, 2}, {Op::AndInt, {}, 0, 2}}},
        // Two spaces make an empty word, so the command no longer matches.
        Case{"load  level 3", {{Op::IsStrings, {"load", "level"}, 0, 0}}},
        // A leading space makes the first word empty.
        Case{" next", {{Op::IsString, {"next"}, 0, 1}}}, Case{"next 5", {{Op::IsString, {"next"}, 1, 1}}},
        Case{"Next", {{Op::IsString, {"next"}, 0, 1}}},
        // andString consumes a word even when it does not match; andInt does not.
        Case{"a b", {{Op::AndString, {"x"}, 0, 1}, {Op::AndString, {"b"}, 1, 2}, {Op::AndString, {"c"}, 0, 2}}},
        Case{"a 1", {{Op::AndInt, {}, 0, 0}, {Op::AndString, {"a"}, 1, 1}, {Op::AndInt, {}, 1, 2}}},
        // Integers: leading zeros, signs, and digits followed by a letter.
        Case{"007", {{Op::IsInt, {}, 1, 1}, {Op::PopInt, {}, 7, 0}}},
        Case{"+5", {{Op::IsInt, {}, 1, 1}, {Op::PopInt, {}, 5, 0}}},
        Case{"-12", {{Op::IsInt, {}, 1, 1}, {Op::PopInt, {}, -12, 0}}}, Case{"12a", {{Op::IsInt, {}, 0, 0}}},
        Case{"+-5", {{Op::IsInt, {}, 0, 0}}},
        Case{"2147483647", {{Op::IsInt, {}, 1, 1}, {Op::PopInt, {}, 2147483647, 0}}},
        Case{"2147483648", {{Op::IsInt, {}, 0, 0}}},
        // isStrings compares from the first word whatever the cursor, and adds to the cursor.
        Case{"next next", {{Op::AndString, {"next"}, 1, 1}, {Op::IsStrings, {"next"}, 1, 2}}},
        Case{"next", {{Op::IsStrings, {}, 1, 0}, {Op::IsStrings, {"next", "level"}, 0, 0}}},
        // isInt and isString restart at the first word.
        Case{"4 x", {{Op::AndInt, {}, 1, 1}, {Op::AndString, {"x"}, 1, 2}, {Op::IsInt, {}, 1, 1}}},
        Case{"", {{Op::IsString, {""}, 1, 1}, {Op::AndString, {""}, 0, 1}}},
        // isStrings never moves the cursor past the end of the line.
        Case{"a 5",
             {{Op::AndString, {"a"}, 1, 1},
              {Op::AndInt, {}, 1, 2},
              {Op::IsStrings, {"a", "5"}, 1, 2},
              {Op::PopInt, {}, 5, 1}}},
        // A pop that fails leaves the cursor where it was, and later reads stay inside the line.
        Case{"", {{Op::PopIntFails, {}, 0, 0}, {Op::AndInt, {}, 0, 0}, {Op::AndString, {""}, 1, 1}}},
        Case{"x 1",
             {{Op::PopIntFails, {}, 0, 0},
              {Op::AndString, {"x"}, 1, 1},
              {Op::PopIntFails, {}, 0, 1},
              {Op::AndInt, {}, 1, 2},
              {Op::PopInt, {}, 1, 1}}},
        Case{"5", {{Op::IsInt, {}, 1, 1}, {Op::PopInt, {}, 5, 0}, {Op::PopIntFails, {}, 0, 0}, {Op::AndInt, {}, 1, 1}}},
        Case{"load level",
             {{Op::IsStrings, {"load", "level"}, 1, 2}, {Op::PopIntFails, {}, 0, 2}, {Op::AndInt, {}, 0, 2}}}));

TEST(DebugConsoleEventTest, SplitsAtEverySeparatorKeepingEmptyWords) {
    EXPECT_EQ(DebugConsoleEvent("").words(), (std::vector<std::string>{""}));
    EXPECT_EQ(DebugConsoleEvent("a  b").words(), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(DebugConsoleEvent(" a\tb ").words(), (std::vector<std::string>{"", "a", "b", ""}));
}

TEST(DebugConsoleEventTest, ReadingAWordThatIsNotThereOrNotANumberIsAnError) {
    DebugConsoleEvent e("load x");
    EXPECT_THROW(e.getInt(1), std::invalid_argument);
    EXPECT_THROW(e.getInt(2), std::out_of_range);
    EXPECT_THROW(e.getInt(-1), std::out_of_range);
    EXPECT_THROW(e.popInt(), std::out_of_range); // cursor 0: there is no word before it
    EXPECT_EQ(e.cursor(), 0);
}

TEST(DebugConsoleEventTest, TheListenersLastReplyIsTheAnswer) {
    DebugConsoleEvent e("next");
    EXPECT_EQ(e.replyText(), "");
    e.reply("first");
    e.reply("Level 2");
    EXPECT_EQ(e.replyText(), "Level 2");
}

} // namespace
