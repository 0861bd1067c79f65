/*
 * Plays the screen templates from the assets folder frame by frame and checks what is visible at
 * chosen moments: the transition cover, the fades of a screen, its background material and the
 * loading bar. Times are counted in frames of 1/60 s, and an end point is pinned down by a check
 * shortly before it and one shortly after. Objects that remove themselves are watched through a
 * Ref, which turns false once they are gone.
 */
#include "flow/FlowHarness.h"
#include "platform/render/Material.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "ui/UILoadingBar.h"
#include "ui/UITransition.h"

using namespace jf;

namespace {

// The real screen templates, on an engine of their own.
class ScreensTest : public ::testing::Test {
protected:
    ScreensTest() { flow::registerEverything(); }

    test::TempDir data;
    Engine engine{EngineConfig{test::assetsDir(), data.path()}};

    GameObject& create(const char* path) { return instantiate(*Resources::load(path)); }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            engine.frame(dt);
    }
};

// Timeline: the cover is complete at 0.25 s, the action runs there once, and the object is gone
// between frame 43 (0.717 s) and frame 47 (0.783 s). At frame 8 a sine ease-out is at sin(0.533 *
// 90°), about 0.74.
TEST_F(ScreensTest, TheTransitionRunsItsActionOnceAtFullCoverThenUncoversAndGoes) {
    GameObject& object = create("Prefabs/UI/GameTransition");
    Ref<GameObject> alive(object);
    UiImage* cover = TransformUtils::find<UiImage>(&object.transform());
    int calls = 0;
    // -1 is neither a valid alpha nor a valid elapsed time, so an action that did not run cannot
    // pass the checks below.
    float alphaAtAction = -1.0f, timeAtAction = -1.0f;
    const float calledAt = Time::time();
    object.getComponent<UITransition>()->transition([&] {
        ++calls;
        alphaAtAction = cover->alpha();
        timeAtAction = Time::time() - calledAt;
    });
    EXPECT_FLOAT_EQ(cover->alpha(), 0.0f);
    EXPECT_EQ(cover->color().r, 1.0f);
    frames(8);                       // 0.133 s: covering
    EXPECT_GT(cover->alpha(), 0.5f); // out-sine is well past half by then
    EXPECT_EQ(calls, 0);
    frames(10); // 0.3 s
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(alphaAtAction, 1.0f);
    // The action can only run on a frame, so it may come up to one frame later than 0.25 s.
    EXPECT_NEAR(timeAtAction, 0.25f, 1.0f / 60.0f + 1e-4f);
    frames(25); // 0.717 s: uncovering
    EXPECT_TRUE(alive);
    EXPECT_LT(cover->alpha(), 0.2f);
    frames(4); // 0.783 s
    EXPECT_FALSE(alive);
    EXPECT_EQ(calls, 1);
}

TEST_F(ScreensTest, AScreenReplacedAfterPointTwoSecondsEndsTransparentAndIsRemovedAtOnePointTwo) {
    GameObject& object = create("Prefabs/UI/GameStartScreen");
    Ref<GameObject> alive(object);
    UIManager* screen = object.getComponent<UIManager>();
    Text* label = TransformUtils::find<Text>(&object.transform(), "Level");
    // Read before the first frame, while the label still has the alpha set in its template; the
    // fade-in then starts from below it.
    const float shownAlpha = label->alpha();
    frames(12); // 0.2 s: fading in
    EXPECT_GT(label->alpha(), 0.0f);
    EXPECT_LT(label->alpha(), shownAlpha);
    // Called while the fade-in is still running. Counted from here at 0.2 s, the fade-out takes
    // 0.5 s and ends at 0.7 s, and the removal follows 1 s after the call, at 1.2 s.
    screen->hideAndDestroy();
    frames(29); // 0.683 s: both fades still act; the fade-out wins
    EXPECT_GT(label->alpha(), 0.0f);
    frames(2); // 0.717 s: the fade-out has ended
    EXPECT_FLOAT_EQ(label->alpha(), 0.0f);
    frames(27); // 1.167 s
    EXPECT_TRUE(alive);
    frames(3); // 1.217 s
    EXPECT_FALSE(alive);
}

TEST_F(ScreensTest, TheBackgroundFadesInFromTransparentInItsOwnMaterial) {
    GameObject& a = create("Prefabs/UI/GameStartScreen");
    GameObject& b = create("Prefabs/UI/GameStartScreen");
    // Set before the first frame so that the fade picks it up. Red, green and blue are used, but
    // the alpha of 0.3 is not: _Color ends at alpha 1 and _Color2 stays at 0.
    a.getComponent<UIManager>()->backgroundColor = {1, 0, 0, 0.3f};
    frames(1);
    UiImage* bgA = TransformUtils::find<UiImage>(&a.transform(), "Background");
    UiImage* bgB = TransformUtils::find<UiImage>(&b.transform(), "Background");
    // The materials must be separate instances, or tinting one screen would tint the other as
    // well.
    ASSERT_NE(bgA->material(), bgB->material());
    EXPECT_EQ(bgA->material()->getColor("_Color2"), (Color{1, 0, 0, 0}));
    frames(40);
    EXPECT_EQ(bgA->material()->getColor("_Color"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(bgA->material()->getColor("_Color2"), (Color{1, 0, 0, 0}));
}

// The progress values fit a start at 0.1 and a gain of 0.5 per second, which is 0.25 per frame
// here: 0.35, 0.6, 0.85. The fourth frame would reach 1.1 and is held at 1. The test builds its
// own engine because it needs a different frame limit.
TEST(LoadingBarTest, FillsByFrameTimeAndHidesInTheFrameItIsFull) {
    flow::registerEverything();
    test::TempDir data;
    EngineConfig config{test::assetsDir(), data.path()};
    config.maximumDeltaTime = 1.0f; // half-second frames, unclamped
    Engine engine(config);
    GameObject& object = instantiate(*Resources::load("Prefabs/UI/LoadingScreen"));
    auto* bar = object.getComponent<UILoadingBar>();
    RectTransform* rect = TransformUtils::find<RectTransform>(&object.transform(), "LevelProgressBar");
    // The full width has to be read before a frame runs, since the bar is narrowed from then on:
    // at 0.35 the right offset is -0.65 of this width.
    const float width = rect->width();
    ASSERT_GT(width, 0.0f);
    for (float expected : {0.35f, 0.6f, 0.85f}) {
        engine.frame(0.5f);
        EXPECT_NEAR(bar->progress(), expected, 1e-5f);
        EXPECT_NEAR(rect->offsetMax().x, -width * (1.0f - expected), 1e-3f);
        EXPECT_FALSE(bar->finished());
    }
    engine.frame(0.5f);
    EXPECT_FLOAT_EQ(bar->progress(), 1.0f);
    EXPECT_TRUE(bar->finished());
    EXPECT_NEAR(rect->offsetMax().x, 0.0f, 1e-4f);
    EXPECT_TRUE(engine.scheduler().pendingCount() > 0); // the removal is on its way
}

} // namespace
