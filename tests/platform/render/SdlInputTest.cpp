/*
 * Feeds handmade SDL events to the translator and checks the input events and signals that come
 * out. Positions turn from SDL's top-left origin into window pixels counted from the bottom left.
 * One press can reach SDL both as mouse and as finger, so the source ids and two flags on Input
 * decide which one is let through. The translator remembers fingers between calls, so the events
 * of a touch have to go to the same instance. The last test sends window events through a
 * display's own pump instead.
 */
#include "platform/render/SdlInput.h"

#include "platform/render/Display.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace jf {
namespace {

// SDL gives finger positions as fractions of the window, 0 to 1, with y growing downwards.
SDL_Event finger(Uint32 type, SDL_TouchID touch, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Mouse positions are whole window pixels from the top left, unlike the fractions of a finger.
SDL_Event mouseButton(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

class SdlInputTest : public ::testing::Test {
protected:
    // Translates one event for a 540 x 960 window. The translator and input are members, so finger
    // ids and flags carry over from call to call within a test, while GoogleTest builds a new
    // fixture for the next test.
    std::vector<InputEvent> run(const SDL_Event& e) {
        std::vector<InputEvent> out;
        translator.translate(e, 540, 960, input, out);
        return out;
    }
    SdlInput translator;
    Input input;
};

TEST_F(SdlInputTest, TouchesBecomeWindowPixelsFromTheBottomLeft) {
    auto out = run(finger(SDL_FINGERDOWN, 7, 12345, 0.25f, 0.25f));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, InputEvent::Kind::TouchDown);
    EXPECT_EQ(out[0].fingerId, 0);
    // 0.25 * 540 = 135 from the left; y is flipped, (1 - 0.25) * 960 = 720 from the bottom.
    EXPECT_FLOAT_EQ(out[0].position.x, 135.0f);
    EXPECT_FLOAT_EQ(out[0].position.y, 720.0f);
}

TEST_F(SdlInputTest, FingersGetSmallIdsThatAreReusedAfterRelease) {
    EXPECT_EQ(run(finger(SDL_FINGERDOWN, 7, 900, 0.1f, 0.1f))[0].fingerId, 0);
    EXPECT_EQ(run(finger(SDL_FINGERDOWN, 7, 901, 0.2f, 0.2f))[0].fingerId, 1);
    EXPECT_EQ(run(finger(SDL_FINGERMOTION, 7, 901, 0.3f, 0.2f))[0].fingerId, 1);
    // The release still carries id 0 and frees it. The next new finger takes that 0 while finger
    // 901 keeps 1.
    EXPECT_EQ(run(finger(SDL_FINGERUP, 7, 900, 0.1f, 0.1f))[0].fingerId, 0);
    EXPECT_EQ(run(finger(SDL_FINGERDOWN, 7, 902, 0.5f, 0.5f))[0].fingerId, 0);
    // Motion of a finger whose press was never seen is ignored.
    EXPECT_TRUE(run(finger(SDL_FINGERMOTION, 7, 999, 0.5f, 0.5f)).empty());
}

TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreDroppedSoTouchesCountOnce) {
    // SDL marks the mouse events it makes from touches with SDL_TOUCH_MOUSEID. The press from
    // mouse 0 below is a real one and arrives with its y flipped to 960 - 60 = 900.
    EXPECT_TRUE(run(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 10, 10)).empty());
    auto out = run(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 10, 60));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, InputEvent::Kind::MouseDown);
    EXPECT_FLOAT_EQ(out[0].position.y, 900.0f);
}

TEST_F(SdlInputTest, WhenTouchesDriveTheMouseTheRealMouseStandsAside) {
    input.simulateMouseWithTouches = true;
    EXPECT_TRUE(run(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 10, 60)).empty());
    // The finger SDL made from that mouse still arrives, and Input derives the mouse from it.
    auto out = run(finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 10.0f / 540, 60.0f / 960));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, InputEvent::Kind::TouchDown);
}

TEST_F(SdlInputTest, WhenInputMakesItsOwnFingerFromTheMouseSdlsMouseFingerIsDropped) {
    input.simulateTouchesWithMouse = true;
    // The reverse of the previous test: SDL's finger is dropped and the mouse event kept, since
    // Input makes the touch from it.
    EXPECT_TRUE(run(finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f)).empty());
    EXPECT_EQ(run(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 10, 60)).size(), 1u);
}

TEST_F(SdlInputTest, KeysArriveByLowerCaseNameWithoutRepeats) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    auto out = run(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, "return");
    // SDL sets repeat on the key-downs of a key that is held, and those must not count as new
    // presses.
    e.key.repeat = 1;
    EXPECT_TRUE(run(e).empty());
    EXPECT_EQ(SdlInput::keyName(SDLK_k), "k");
    EXPECT_EQ(SdlInput::keyName(SDLK_LEFT), "left");
    EXPECT_EQ(SdlInput::keyName(SDLK_ESCAPE), "escape");
    // Android's back key shares its name with Escape, so one key check serves both.
    EXPECT_EQ(SdlInput::keyName(SDLK_AC_BACK), "escape");
}

TEST_F(SdlInputTest, LifecycleAndCloseEventsBecomeSignals) {
    std::vector<InputEvent> out;
    SDL_Event e{};
    e.type = SDL_QUIT;
    EXPECT_EQ(translator.translate(e, 540, 960, input, out), SdlInput::Signal::Quit);
    e.type = SDL_APP_DIDENTERBACKGROUND;
    EXPECT_EQ(translator.translate(e, 540, 960, input, out), SdlInput::Signal::Background);
    e.type = SDL_APP_DIDENTERFOREGROUND;
    EXPECT_EQ(translator.translate(e, 540, 960, input, out), SdlInput::Signal::Foreground);
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "hi");
    EXPECT_EQ(translator.translate(e, 540, 960, input, out), SdlInput::Signal::None);
    // The calls share one list, so a count of 1 also shows that the quit, background and
    // foreground events added no input.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, InputEvent::Kind::Text);
    EXPECT_EQ(out[0].key, "hi");
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST_F(SdlInputTest, AWindowOutOfSightOrFocusIsAnAppInTheBackground) {
    // Hiding, minimising and losing focus are treated alike. Moving the window or the pointer
    // entering it changes neither state, so these give no signal.
    const std::vector<std::pair<Uint8, SdlInput::Signal>> cases = {
        {SDL_WINDOWEVENT_HIDDEN, SdlInput::Signal::Background},
        {SDL_WINDOWEVENT_MINIMIZED, SdlInput::Signal::Background},
        {SDL_WINDOWEVENT_FOCUS_LOST, SdlInput::Signal::Background},
        {SDL_WINDOWEVENT_SHOWN, SdlInput::Signal::Foreground},
        {SDL_WINDOWEVENT_RESTORED, SdlInput::Signal::Foreground},
        {SDL_WINDOWEVENT_FOCUS_GAINED, SdlInput::Signal::Foreground},
        {SDL_WINDOWEVENT_SIZE_CHANGED, SdlInput::Signal::Resized},
        {SDL_WINDOWEVENT_MOVED, SdlInput::Signal::None},
        {SDL_WINDOWEVENT_ENTER, SdlInput::Signal::None},
    };
    for (auto [what, signal] : cases) {
        std::vector<InputEvent> out;
        // The cast makes a failure print the event's number; a Uint8 would be printed as a
        // character.
        EXPECT_EQ(translator.translate(windowEvent(what), 540, 960, input, out), signal) << int(what);
        EXPECT_TRUE(out.empty());
    }
}

// Through the display's own event pump: each change reaches the handler once, in order.
TEST(DisplayPauseTest, WindowEventsReachThePauseHandlerOncePerChange) {
    auto display = Display::create({.width = 64, .height = 64, .headless = true});
    std::vector<bool> calls;
    display->setPauseHandler([&](bool paused) { calls.push_back(paused); });
    Input input;
    // SHOWN arrives while the display already counts as in front, so it calls nothing. The loss of
    // focus pauses, and MINIMIZED adds no second call: three events, one true.
    for (Uint8 what : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        SDL_Event e = windowEvent(what);
        // SDL copies the event into its queue, so the local may go out of scope before the pump
        // runs.
        SDL_PushEvent(&e);
    }
    EXPECT_TRUE(display->pumpEvents(input));
    EXPECT_EQ(calls, (std::vector<bool>{true}));
    EXPECT_TRUE(display->inBackground());
    // RESTORED resumes, and FOCUS_GAINED then finds nothing left to change, so a single false is
    // added.
    for (Uint8 what : {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event e = windowEvent(what);
        SDL_PushEvent(&e);
    }
    display->pumpEvents(input);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(display->inBackground());
}

} // namespace
} // namespace jf
