/*
 * Checks the input view that fixed steps read, which gathers events over rendered frames until a
 * step consumes them. Frames and steps don't come in pairs: a frame may have no step, so a press
 * must wait for the next one, or several, so the second mustn't see the same motion again. The
 * tests push events, call beginFrame to take them in, consume steps in between and compare the
 * view as short text.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace jf {
namespace {

using Kind = InputEvent::Kind;

InputEvent ev(Kind kind, float x, float y = 0.0f, int finger = 0) {
    InputEvent e;
    e.kind = kind;
    e.fingerId = finger;
    e.position = {x, y};
    return e;
}

// "<finger><phase letter>@x,y+dx,dy" for each entry, phases B M S E C; mouse entries with finger "m".
std::string describe(const std::vector<Touch>& touches, const char* finger = nullptr) {
    std::ostringstream out;
    for (const Touch& t : touches) {
        // Indexes the letters by the enum's value, so they must stay in the order of TouchPhase.
        const char phase = "BMSEC"[static_cast<int>(t.phase)];
        out << (finger ? std::string(finger) : std::to_string(t.fingerId)) << phase << "@" << t.position.x << ","
            << t.position.y;
        // Motion is printed for moves alone; a delta on another phase would go unnoticed here. A
        // negative one reads "+-10".
        if (t.phase == TouchPhase::Moved)
            out << "+" << t.deltaPosition.x << "," << t.deltaPosition.y;
        out << " ";
    }
    return out.str();
}

// Frames of events, each followed by no fixed step, one, or several; the view a fixed step reads
// after the last frame, before it runs.
struct Case {
    const char* name;
    // An empty inner list is a frame that passes without events.
    std::vector<std::vector<InputEvent>> frames;
    // One entry fewer than there are frames, as the last frame's input is left unread for the
    // check.
    std::vector<int> stepsAfter; // fixed steps run after each frame but the last
    std::string touches;
    std::string mouse;
};

// Motion is measured from where the last step saw the finger. With a step after the press at 10,
// moves to 15 and then to (25,4) merge into one move of (15,4). Presses and releases don't merge:
// they keep their own entries in order, so even a tap that falls between two steps is seen.
TEST(FixedStepInputTest, AStepReadsEveryPressMoveAndReleaseSinceTheStepBeforeOnce) {
    // Mouse entries take the position the mouse has at the end of the frame: a release at 10 and a
    // press at 60 in one frame both read 60. A held finger stays listed as stationary, while a
    // held mouse button that doesn't move adds no entry.
    const std::vector<Case> cases = {
        {"a press in a frame without a step", {{ev(Kind::TouchDown, 10)}, {}}, {0}, "0B@10,0 ", ""},
        {"a release in a frame without a step",
         {{ev(Kind::TouchDown, 10)}, {ev(Kind::TouchUp, 30)}, {}},
         {1, 0},
         "0E@30,0 ",
         ""},
        {"moves over frames without a step are one move",
         {{ev(Kind::TouchDown, 10)}, {ev(Kind::TouchMove, 15)}, {ev(Kind::TouchMove, 25, 4)}},
         {1, 0},
         "0M@25,4+15,4 ",
         ""},
        {"a press, a move and a release before any step",
         {{ev(Kind::TouchDown, 10)}, {ev(Kind::TouchMove, 20)}, {ev(Kind::TouchUp, 20)}},
         {0, 0},
         "0B@10,0 0M@20,0+10,0 0E@20,0 ",
         ""},
        {"a lift and a new press of one finger keep their order",
         {{ev(Kind::TouchDown, 10)}, {ev(Kind::TouchUp, 10)}, {ev(Kind::TouchDown, 50)}},
         {1, 0},
         "0E@10,0 0B@50,0 ",
         ""},
        {"a second step of one frame reads no motion",
         {{ev(Kind::TouchDown, 10)}, {ev(Kind::TouchMove, 40)}, {}},
         {1, 2},
         "0S@40,0 ",
         ""},
        {"a finger held still is there, without motion", {{ev(Kind::TouchDown, 10)}, {}, {}}, {1, 0}, "0S@10,0 ", ""},
        {"two fingers keep their own entries",
         {{ev(Kind::TouchDown, 10, 0, 0), ev(Kind::TouchDown, 100, 0, 1)},
          {ev(Kind::TouchMove, 20, 0, 0), ev(Kind::TouchMove, 90, 0, 1)},
          {ev(Kind::TouchMove, 30, 0, 0)}},
         {1, 0},
         "0M@30,0+20,0 1M@90,0+-10,0 ",
         ""},
        {"the mouse: press and drag before a step",
         {{ev(Kind::MouseDown, 10)}, {ev(Kind::MouseMove, 18)}, {ev(Kind::MouseMove, 30)}},
         {0, 0},
         "",
         "mB@10,0 mM@30,0+20,0 "},
        {"the mouse: motion without the button is no drag",
         {{ev(Kind::MouseMove, 10)}, {ev(Kind::MouseMove, 40)}},
         {0},
         "",
         ""},
        {"the mouse: a click inside one frame",
         {{ev(Kind::MouseDown, 10), ev(Kind::MouseUp, 10)}},
         {},
         "",
         "mB@10,0 mE@10,0 "},
        {"the mouse: a release and a press inside one frame",
         {{ev(Kind::MouseDown, 10)}, {ev(Kind::MouseUp, 10), ev(Kind::MouseDown, 60)}},
         {1},
         "",
         "mE@60,0 mB@60,0 "},
        {"the mouse: held still after a step adds nothing", {{ev(Kind::MouseDown, 10)}, {}}, {1}, "", ""},
    };
    for (const Case& c : cases) {
        Input input;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            for (const InputEvent& e : c.frames[f])
                input.push(e);
            input.beginFrame();
            // No step follows the last frame. The checked index throws if a case lists too few
            // step counts.
            if (f + 1 < c.frames.size())
                for (int s = 0; s < c.stepsAfter.at(f); ++s)
                    input.consumeFixedStep();
        }
        EXPECT_EQ(describe(input.fixedStep().touches()), c.touches) << c.name;
        EXPECT_EQ(describe(input.fixedStep().mouse(), "m"), c.mouse) << c.name;
        // After a step has read the view, presses, moves and releases must be gone. Fingers still
        // down may remain, but just as stationary.
        input.consumeFixedStep();
        EXPECT_EQ(describe(input.fixedStep().mouse(), "m"), "") << c.name << ": read twice";
        for (const Touch& t : input.fixedStep().touches())
            EXPECT_EQ(t.phase, TouchPhase::Stationary) << c.name << ": read twice";
    }
}

// A paused game's frames drop the moves and keep the presses and releases.
TEST(FixedStepInputTest, DroppingMotionKeepsPressesAndReleases) {
    Input input;
    input.push(ev(Kind::TouchDown, 10));
    input.push(ev(Kind::MouseDown, 10));
    input.beginFrame();
    input.push(ev(Kind::TouchMove, 50));
    input.push(ev(Kind::MouseMove, 50));
    input.beginFrame();
    // Called after the frame has taken its events in, as the motion isn't in the view before that.
    input.dropFixedStepMotion();
    input.push(ev(Kind::TouchUp, 50));
    input.push(ev(Kind::MouseUp, 50));
    input.beginFrame();
    input.dropFixedStepMotion();
    // The move to 50 leaves no entry of its own, yet the release still reports 50.
    EXPECT_EQ(describe(input.fixedStep().touches()), "0B@10,0 0E@50,0 ");
    EXPECT_EQ(describe(input.fixedStep().mouse(), "m"), "mB@10,0 mE@50,0 ");
}

TEST(FixedStepInputTest, ResetForgetsWhatNoStepHasRead) {
    Input input;
    input.push(ev(Kind::TouchDown, 10));
    input.push(ev(Kind::MouseDown, 10));
    input.beginFrame();
    // Finger and button are both still down at this point, so the reset has to clear the held
    // state as well as the unread presses.
    input.reset();
    EXPECT_EQ(input.fixedStep().touchCount(), 0);
    EXPECT_TRUE(input.fixedStep().mouse().empty());
    EXPECT_FALSE(input.fixedStep().mouseHeld());
}

} // namespace
} // namespace jf
