#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Display.h"
#include "platform/render/Image.h"
#include "platform/render/RenderComponents.h"
#include "platform/tween/TweenRegistration.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiImage.h"
#include "support/TestSupport.h"
#include "ui/FadeOutAfterFirstTouch.h"
#include "ui/HintComponents.h"
#include "utils/TransformUtils.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace jf;

namespace {

// The tutorial hint template as a level carries it: under a world object, drawn on its own canvas.
// Set JF_HINT_SCREENSHOTS to a folder to keep a picture of it.
class HintPrefabTest : public ::testing::Test {
protected:
    HintPrefabTest() {
        registerRenderComponents();
        registerTweenComponents();
        registerUiComponents();
        registerHintComponents();
        display->attach(engine);
        GameObject& level = engine.createObject("Level");
        level.transform().setPosition({2, -40, 0});
        LogCapture log;
        hint = &instantiate(*Resources::load("Prefabs/Hints/DragHint"), &level.transform());
        errorsWhileBuilding = log.errorCount();
        alive = Ref<GameObject>(*hint);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            display->pumpEvents(engine.input());
            engine.frame(1.0f / 60);
        }
    }

    test::TempDir data;
    Engine engine{EngineConfig{test::assetsDir(), data.path()}};
    std::unique_ptr<Display> display = Display::create({540, 960, true});
    GameObject* hint = nullptr;
    Ref<GameObject> alive;
    int errorsWhileBuilding = 0;
};

TEST_F(HintPrefabTest, TheHintShowsItsTextAndASwingingHandOnScreen) {
    EXPECT_EQ(errorsWhileBuilding, 0);
    RectTransform* hand = TransformUtils::find<RectTransform>(&hint->transform(), "Hand");
    ASSERT_NE(hand, nullptr);
    LogCapture log;
    frames(31); // the hand's first leg: to the right end
    EXPECT_NEAR(hand->anchoredPosition().x, 150.0f, 0.5f);
    EXPECT_EQ(log.errorCount(), 0);

    Image shot = display->readPixels();
    if (const char* keep = std::getenv("JF_HINT_SCREENSHOTS")) {
        std::filesystem::create_directories(keep);
        display->capturePng((std::filesystem::path(keep) / "drag_hint.png").string());
    }
    // The hand, half a screen right of the panel's centre line, is drawn: its pixels are not the
    // white panel there (screen (270 + 75, 960 - (480 - 60 - 35)) at half scale).
    const std::uint8_t* handPixel = shot.pixel(345, 575);
    EXPECT_FALSE(handPixel[0] > 240 && handPixel[1] > 240 && handPixel[2] > 240);
    const std::uint8_t* panelPixel = shot.pixel(120, 510);
    EXPECT_GT(panelPixel[0], 200);
}

TEST_F(HintPrefabTest, TheFirstTouchRemovesTheHintAfterItsDelayAndFade) {
    frames(2);
    InputEvent down;
    down.kind = InputEvent::Kind::TouchDown;
    down.position = {270, 200};
    engine.input().push(down);
    frames(1);
    UiImage* panel = TransformUtils::find<UiImage>(&hint->transform(), "Panel");
    ASSERT_NE(panel, nullptr);
    const float shown = panel->alpha();
    frames(148); // 2.47 s after the touch: the template's 2.5 s delay has not run out
    EXPECT_FLOAT_EQ(panel->alpha(), shown);
    Text* label = TransformUtils::find<Text>(&hint->transform(), "Label");
    ASSERT_NE(label, nullptr);
    frames(8); // 2.6 s: fading
    EXPECT_LT(panel->alpha(), shown);
    EXPECT_LT(label->alpha(), 1.0f);
    frames(10); // 2.77 s: gone
    EXPECT_FALSE(alive);
}

} // namespace
