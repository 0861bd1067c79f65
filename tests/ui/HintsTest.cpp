/*
 * Runs the hint, flying-object and safe-area components frame by frame with a fixed time step and
 * compares their state with times and positions worked out by hand. The fixtures build small
 * scenes on the engine of a common base; a test then pushes input or changes the screen or camera,
 * runs a number of frames and looks at the result. Times are frame counts over 60, so it matters
 * in which frame a component starts and whether that frame already moves it.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "ui/FadeOutAfterFirstTouch.h"
#include "ui/HintComponents.h"
#include "ui/MoveHandAround.h"
#include "ui/MoveToUiCanvasObject.h"
#include "ui/SafeArea.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace jf;

namespace {

// At 1/60 s a frame, 30 frames make 0.5 s and 15 make 0.25 s; the frame counts in the tests rest
// on this value.
constexpr float DT = 1.0f / 60.0f;

class HintsTest : public ::testing::Test {
protected:
    HintsTest() {
        registerHintComponents();
        // The screen points and anchors expected further down are shares of this 540 by 960 size.
        engine.service<RenderSystem>().setScreenSize(540, 960);
    }
    // The safe area is static state of Canvas and outlives the engine, so it is cleared here;
    // otherwise an override set by one test would reach the next.
    ~HintsTest() override { Canvas::setSafeArea(std::nullopt); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(DT);
    }

    Engine engine;
};

// A hint on a canvas: a panel and a label below it, with FadeOutAfterFirstTouch on the hint root.
class FadeHintTest : public HintsTest {
protected:
    FadeHintTest() {
        GameObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        hint = &engine.createObject("Hint", &canvas.transform());
        hint->addComponent<RectTransform>();
        panel = &engine.createObject("Panel", &hint->transform()).addComponent<UiImage>();
        hand = &engine.createObject("Hand", &panel->transform()).addComponent<UiImage>();
        // A starting alpha other than 1 lets the tests see that the wait before the fade leaves a
        // graphic's own alpha as it was.
        hand->setAlpha(0.8f);
        fade = &hint->addComponent<FadeOutAfterFirstTouch>();
        fade->delay = 0.5f;
        // The raw pointers dangle once the hint is removed, so after that point a test may ask
        // only this reference.
        alive = Ref<GameObject>(*hint);
        frames(1);
    }

    // Only queues the event; it takes effect in the next frame the test runs.
    void touch(int finger, InputEvent::Kind kind) {
        InputEvent e;
        e.kind = kind;
        e.fingerId = finger;
        e.position = {200, 300};
        engine.input().push(e);
    }

    GameObject* hint = nullptr;
    UiImage* panel = nullptr;
    UiImage* hand = nullptr;
    FadeOutAfterFirstTouch* fade = nullptr;
    Ref<GameObject> alive;
};

TEST_F(FadeHintTest, WithoutATouchTheHintStays) {
    frames(120);
    EXPECT_TRUE(alive);
    EXPECT_FALSE(fade->isFadingOut());
    EXPECT_FLOAT_EQ(panel->alpha(), 1.0f);
}

TEST_F(FadeHintTest, TheFirstTouchFadesEveryGraphicAfterTheDelayAndRemovesTheHintWhenTheFadeEnds) {
    touch(0, InputEvent::Kind::TouchDown);
    frames(1); // t = 0: the touch
    EXPECT_TRUE(fade->isFadingOut());
    frames(29); // t = 0.483 s: still waiting
    EXPECT_FLOAT_EQ(panel->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(hand->alpha(), 0.8f);
    // 38 frames after the touch make 0.633 s. The fade runs from 0.5 s to 0.75 s, so it is about
    // 53 percent through; the wide bounds leave the shape of the curve open.
    frames(9); // t = 0.633 s: half way through the 0.25 s fade
    EXPECT_GT(panel->alpha(), 0.05f);
    EXPECT_LT(panel->alpha(), 0.95f);
    EXPECT_LT(hand->alpha(), 0.8f);
    EXPECT_TRUE(alive);
    frames(6); // t = 0.733 s
    EXPECT_TRUE(alive);
    // Frame 44 (0.733 s) lies before the end of the fade at 0.75 s and frame 46 (0.767 s) after
    // it, so the removal is held between the two without naming an exact frame.
    frames(2); // t = 0.767 s: past 0.75 s
    EXPECT_FALSE(alive);
}

TEST_F(FadeHintTest, LaterTouchesNeitherRestartTheFadeNorPostponeTheRemoval) {
    touch(0, InputEvent::Kind::TouchDown);
    touch(1, InputEvent::Kind::TouchDown);
    frames(1);
    touch(0, InputEvent::Kind::TouchUp);
    touch(1, InputEvent::Kind::TouchUp);
    frames(18); // 0.3 s later a new touch
    touch(2, InputEvent::Kind::TouchDown);
    frames(14); // t = 0.533 s: one fade tween per graphic, started once
    // Two graphics, the panel and the hand, give two tweens; a fade started again by the later
    // touches would raise the count.
    EXPECT_EQ(tween::playingCount(), 2);
    frames(14); // t = 0.767 s
    EXPECT_FALSE(alive);
}

TEST_F(FadeHintTest, AMouseClickStartsTheFadeWhenNoFingerIsDown) {
    InputEvent down;
    down.kind = InputEvent::Kind::MouseDown;
    down.position = {10, 10};
    engine.input().push(down);
    frames(1);
    EXPECT_TRUE(fade->isFadingOut());
    // 46 frames make 0.767 s, just past the 0.5 s delay plus the 0.25 s fade.
    frames(46);
    EXPECT_FALSE(alive);
}

// The hand swings around its laid-out place; sampled at the quarter points of the 2 s cycle.
TEST_F(HintsTest, TheHandSwingsOneHundredFiftyEachWayTwoSecondsACycleForEver) {
    GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& handObject = engine.createObject("Hand", &canvas.transform());
    RectTransform& rect = handObject.addComponent<RectTransform>();
    handObject.addComponent<UiImage>();
    TrailRenderer& trail = handObject.addComponent<TrailRenderer>();
    handObject.addComponent<MoveHandAround>();
    frames(1); // start: the sequence plays from the next frame
    EXPECT_FLOAT_EQ(trail.widthMultiplier, 10.0f);

    float at[9];
    at[0] = rect.anchoredPosition().x;
    for (int q = 1; q <= 8; ++q) {
        frames(15); // 0.25 s, half a leg
        at[q] = rect.anchoredPosition().x;
    }
    const float tol = 0.5f;
    EXPECT_NEAR(at[0], 0.0f, tol);
    // 0.25 s into the first leg: out-sine is ahead of the straight line (150 * sin(pi/4) = 106).
    EXPECT_NEAR(at[1], 150.0f * std::sin(3.14159265f / 4), 1.0f);
    // Two samples make one leg of 0.5 s: the right end at 0.5 s, the centre at 1 s, the left end
    // at 1.5 s and the centre again at 2 s.
    EXPECT_NEAR(at[2], 150.0f, tol);
    // 0.25 s into the way back: in-sine has come back only 150 * (1 - cos(pi/4)) = 44.
    EXPECT_NEAR(at[3], 150.0f - 150.0f * (1.0f - std::cos(3.14159265f / 4)), 1.0f);
    EXPECT_NEAR(at[4], 0.0f, tol);
    EXPECT_NEAR(at[6], -150.0f, tol);
    EXPECT_NEAR(at[8], 0.0f, tol);
    frames(30); // 2.5 s: the second cycle's right end
    EXPECT_NEAR(rect.anchoredPosition().x, 150.0f, tol);
}

TEST_F(HintsTest, AHandWithoutATrailStillSwings) {
    GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& handObject = engine.createObject("Hand", &canvas.transform());
    RectTransform& rect = handObject.addComponent<RectTransform>();
    handObject.addComponent<MoveHandAround>();
    LogCapture log;
    // One frame to start and 30 of movement, which is 0.5 s and the end of the first leg.
    frames(31);
    EXPECT_EQ(log.errorCount(), 0);
    EXPECT_NEAR(rect.anchoredPosition().x, 150.0f, 0.5f);
}

class FlyingObjectTest : public HintsTest {
protected:
    FlyingObjectTest() {
        GameObject& cam = engine.createObject("Main Camera");
        cam.transform().setPosition({0, 0, -10});
        camera = &cam.addComponent<Camera>();
        camera->isMain = true;
        GameObject& diamond = engine.createObject("Diamond");
        diamond.transform().setPosition({-1, -2, 0});
        object = &diamond.addComponent<MoveToUiCanvasObject>();
    }
    Camera* camera = nullptr;
    MoveToUiCanvasObject* object = nullptr;
};

TEST_F(FlyingObjectTest, ItAimsAtTheTopRightCornerFiveUnitsNearerTheCamera) {
    frames(1);
    // The expected start is worked out through the camera itself, not written as pixel numbers, so
    // it does not depend on the camera's projection settings.
    Vec3 start = camera->worldToScreenPoint({-1, -2, 0});
    EXPECT_NEAR(object->startScreenPosition.x, start.x, 1e-3f);
    EXPECT_NEAR(object->startScreenPosition.y, start.y, 1e-3f);
    // 0.85 of the width is 459 and 0.9 of the height is 864.
    EXPECT_NEAR(object->endScreenPosition.x, 540 * 0.85f, 1e-3f);
    EXPECT_NEAR(object->endScreenPosition.y, 960 * 0.9f, 1e-3f);
    EXPECT_NEAR(object->endScreenPosition.z, start.z - 5.0f, 1e-4f);
    EXPECT_NEAR(object->worldCameraPlaneNormal.x, 1.0f, 1e-5f);
}

TEST_F(FlyingObjectTest, ItMovesAtMostFiftyUnitsAFrameAndStopsOnTheTargetWhileShrinking) {
    frames(1); // starts and takes its first step in the same frame
    // The starting frame already moves the object, so its step is measured from the start
    // position; checking only later frames would miss it.
    Vec3 previous = object->startScreenPosition;
    EXPECT_LE(Vec3::distance(object->currentScreenPosition, previous), 50.0f + 1e-3f);
    previous = object->currentScreenPosition;
    int frame = 1;
    bool arrived = false;
    // The limit of 120 frames ends the loop if the target is never reached.
    for (; frame < 120 && !arrived; ++frame) {
        frames(1);
        Vec3 now = object->currentScreenPosition;
        EXPECT_LE(Vec3::distance(now, previous), 50.0f + 1e-3f);
        previous = now;
        // The exact comparison is needed: the last step has to land on the target, not creep
        // towards it or overshoot.
        arrived = now.x == object->endScreenPosition.x && now.y == object->endScreenPosition.y &&
                  now.z == object->endScreenPosition.z;
    }
    ASSERT_TRUE(arrived);
    float travel = Vec3::distance(object->startScreenPosition, object->endScreenPosition);
    // The counter began at 1 for the starting frame and goes up after each pass, so here it equals
    // the frames run. A travel of 620 units, for example, would need ceil(12.4) = 13 frames.
    EXPECT_EQ(frame, static_cast<int>(std::ceil(travel / 50.0f)));
    // Placed on the camera's world point of the screen position.
    Vec3 onScreen = camera->worldToScreenPoint(object->transform().position());
    EXPECT_NEAR(onScreen.x, 540 * 0.85f, 0.05f);
    EXPECT_NEAR(onScreen.y, 960 * 0.9f, 0.05f);
    // The scale gets 40 more frames to settle at 0.65 before it is read.
    frames(40);
    EXPECT_NEAR(object->transform().localScale().x, 0.65f, 1e-4f);
    EXPECT_NEAR(object->transform().localScale().z, 0.65f, 1e-4f);
}

TEST_F(FlyingObjectTest, ItKeepsToTheScreenPointWhenTheCameraMoves) {
    frames(60);
    // With the camera 30 units lower, an object left at its old world position would no longer be
    // at the screen point; a single frame has to be enough to place it again.
    camera->transform().setPosition({0, -30, -10});
    frames(1);
    Vec3 onScreen = camera->worldToScreenPoint(object->transform().position());
    EXPECT_NEAR(onScreen.x, 540 * 0.85f, 0.05f);
    EXPECT_NEAR(onScreen.y, 960 * 0.9f, 0.05f);
}

class SafeAreaTest : public HintsTest {
protected:
    // The child panel is created before SafeArea is added, because one test expects the anchors to
    // be set without running a frame. Without a panel the pointer stays null, and expectAnchors
    // must not be called.
    SafeArea& makeCanvas(bool withPanel) {
        GameObject& g = engine.createObject("Canvas");
        g.addComponent<Canvas>();
        if (withPanel) {
            panel = &engine.createObject("SafeArea", &g.transform()).addComponent<RectTransform>();
            // The panel starts stretched over its whole parent, so anchors other than 0 and 1 can
            // only come from SafeArea.
            panel->setStretch({0, 0}, {1, 1}, {0, 0}, {0, 0});
        }
        return g.addComponent<SafeArea>();
    }
    void expectAnchors(Vec2 lo, Vec2 hi) {
        EXPECT_NEAR(panel->anchorMin().x, lo.x, 1e-5f);
        EXPECT_NEAR(panel->anchorMin().y, lo.y, 1e-5f);
        EXPECT_NEAR(panel->anchorMax().x, hi.x, 1e-5f);
        EXPECT_NEAR(panel->anchorMax().y, hi.y, 1e-5f);
    }
    RectTransform* panel = nullptr;
};

TEST_F(SafeAreaTest, ThePanelTakesTheSafeAreaAsSharesOfTheScreenWhenTheCanvasIsCreated) {
    Canvas::setSafeArea(Rect{0, 48, 540, 840});
    makeCanvas(true);
    // The lower edge is 48 / 960 = 0.05 and the upper one (48 + 840) / 960 = 0.925; the area has
    // the full width, which gives 0 and 1.
    expectAnchors({0, 0.05f}, {1, 0.925f});
}

TEST_F(SafeAreaTest, TurningThePhoneToLandscapeMovesTheAnchorsWithinOneFrame) {
    Canvas::setSafeArea(Rect{0, 48, 540, 840});
    makeCanvas(true);
    frames(2);
    // Screen size and safe area both change before the frame runs; a frame between them would work
    // out the shares from a mismatched pair.
    engine.service<RenderSystem>().setScreenSize(960, 540);
    Canvas::setSafeArea(Rect{48, 0, 840, 540});
    frames(1);
    expectAnchors({0.05f, 0}, {0.925f, 1});
}

TEST_F(SafeAreaTest, WithoutAnOverrideThePanelCoversTheWholeScreen) {
    // This relies on the base fixture having cleared the override that other tests set.
    makeCanvas(true);
    frames(1);
    expectAnchors({0, 0}, {1, 1});
}

TEST_F(SafeAreaTest, ACanvasWithoutASafeAreaChildIsLeftAlone) {
    LogCapture log;
    SafeArea& fit = makeCanvas(false);
    // An area is set so that the component would have something to apply; without a panel it must
    // do nothing and log no error.
    Canvas::setSafeArea(Rect{0, 48, 540, 840});
    frames(3);
    EXPECT_EQ(fit.panel(), nullptr);
    EXPECT_EQ(log.errorCount(), 0);
}

} // namespace
