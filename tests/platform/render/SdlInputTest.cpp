#include "platform/render/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace jf {
namespace {

SDL_Event finger(Uint32 type, SDL_TouchID touch, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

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
    EXPECT_FLOAT_EQ(out[0].position.x, 135.0f);
    EXPECT_FLOAT_EQ(out[0].position.y, 720.0f);
}

TEST_F(SdlInputTest, FingersGetSmallIdsThatAreReusedAfterRelease) {
    EXPECT_EQ(run(finger(SDL_FINGERDOWN, 7, 900, 0.1f, 0.1f))[0].fingerId, 0);
    EXPECT_EQ(run(finger(SDL_FINGERDOWN, 7, 901, 0.2f, 0.2f))[0].fingerId, 1);
    EXPECT_EQ(run(finger(SDL_FINGERMOTION, 7, 901, 0.3f, 0.2f))[0].fingerId, 1);
    EXPECT_EQ(run(finger(SDL_FINGERUP, 7, 900, 0.1f, 0.1f))[0].fingerId, 0);
    EXPECT_EQ(run(finger(SDL_FINGERDOWN, 7, 902, 0.5f, 0.5f))[0].fingerId, 0);
    // Motion of a finger whose press was never seen is ignored.
    EXPECT_TRUE(run(finger(SDL_FINGERMOTION, 7, 999, 0.5f, 0.5f)).empty());
}

TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreDroppedSoTouchesCountOnce) {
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
    e.key.repeat = 1;
    EXPECT_TRUE(run(e).empty());
    EXPECT_EQ(SdlInput::keyName(SDLK_k), "k");
    EXPECT_EQ(SdlInput::keyName(SDLK_LEFT), "left");
    EXPECT_EQ(SdlInput::keyName(SDLK_ESCAPE), "escape");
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
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, InputEvent::Kind::Text);
    EXPECT_EQ(out[0].key, "hi");
}

} // namespace
} // namespace jf
