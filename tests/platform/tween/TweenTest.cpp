/*
 * Checks single tweens as engine.frame moves them: the values they write, the frames they start
 * and end in, how they are stopped and what is logged. A tween works on its value through a getter
 * and a setter, or through a shortcut on a transform, and runs once created without a further
 * call. At 60 frames per second a one-second tween spans 60 frames, which gives the expected
 * numbers. The later tests deal with lifetime: what becomes of a tween when its target is killed,
 * destroyed or released.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace jf {
namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two tests below call init again with other settings; this call brings the common ones
        // back before the next test.
        tween::init({.recycleTweens = false, .safeMode = true, .logLevel = TweenLogLevel::ErrorsOnly});
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            engine.frame(dt);
    }
    Engine engine;
};

TEST_F(TweenTest, AFloatTweenEndsExactlyOnItsValueAndCompletesOnceInTheFrameItsTimeIsReached) {
    float x = 0.0f;
    std::vector<int> completedAt;
    tween::to([&] { return x; }, [&](float v) { x = v; }, 4.0f, 1.0f)->setEase(Ease::Linear).onComplete([&] {
        completedAt.push_back(Time::frameCount());
    });
    // x is 2 at frame 30, still below 4 at frame 59 and exactly 4 at frame 60. The 30 frames after
    // that would add to completedAt if the callback ran again.
    frames(30);
    EXPECT_NEAR(x, 2.0f, 1e-4f);
    frames(29);
    EXPECT_LT(x, 4.0f);
    EXPECT_TRUE(completedAt.empty());
    frames(1);
    EXPECT_EQ(x, 4.0f);
    frames(30);
    EXPECT_EQ(completedAt, std::vector<int>{60});
    EXPECT_EQ(tween::playingCount(), 0);
}

TEST_F(TweenTest, ATweenWithoutAnEaseUsesOutQuad) {
    float x = 0.0f;
    auto t = tween::to([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
    // The tween keeps reporting Unset: the default curve is applied without being stored, and
    // gives 1 - 0.5^2 = 0.75 half-way.
    EXPECT_EQ(t->ease(), Ease::Unset);
    frames(30);
    EXPECT_NEAR(x, 0.75f, 1e-4f);
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheTweenStartsNotWhenItIsCreated) {
    float x = 0.0f;
    tween::to([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f)->setEase(Ease::Linear);
    // Changed after creation but before the first frame, so the tween runs from 5 to 10 and is at
    // 7.5 half-way. A start read at creation would give 5.
    x = 5.0f;
    frames(30);
    EXPECT_NEAR(x, 7.5f, 1e-4f);
}

// Makes its tween in start(), which the engine calls within a frame. The lambdas hold this, so the
// component is also set as the target, which lets the tween be dropped along with it.
struct Starter : Component {
    float x = 0.0f;
    void start() override {
        tween::to([this] { return x; }, [this](float v) { x = v; }, 1.0f, 1.0f)->setTarget(this).setEase(Ease::Linear);
    }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsMovingInTheNextFrame) {
    auto& s = engine.createObject("Starter").addComponent<Starter>();
    frames(1);
    // The first frame runs start() and creates the tween but does not advance it; the first 1/60
    // arrives with the second frame.
    EXPECT_EQ(s.x, 0.0f);
    frames(1);
    EXPECT_NEAR(s.x, 1.0f / 60.0f, 1e-6f);
}

// Records x twice a frame, so that a test can see on which side of the tween step each phase lies.
struct PhaseReader : Component {
    std::vector<float> inUpdate;
    std::vector<float> inLateUpdate;
    void update() override { inUpdate.push_back(transform().position().x); }
    void lateUpdate() override { inLateUpdate.push_back(transform().position().x); }
};

TEST_F(TweenTest, TweensAdvanceAfterTheUpdatesAndBeforeTheLateUpdatesOfAFrame) {
    GameObject& g = engine.createObject("Mover");
    auto& reader = g.addComponent<PhaseReader>();
    tween::moveX(g.transform(), 1.0f, 1.0f)->setEase(Ease::Linear);
    frames(3);
    // Asserted because the loop indexes by frame. In frame k the update still sees k/60 and the
    // late update already (k + 1)/60, so 0 and 1/60 in the first.
    ASSERT_EQ(reader.inUpdate.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(reader.inUpdate[static_cast<size_t>(k)], static_cast<float>(k) / 60.0f, 1e-6f);
        EXPECT_NEAR(reader.inLateUpdate[static_cast<size_t>(k)], static_cast<float>(k + 1) / 60.0f, 1e-6f);
    }
}

TEST_F(TweenTest, FromStartsAtTheGivenValueAndWritesItAtOnce) {
    Color c = Color::white();
    tween::color([&] { return c; }, [&](Color v) { c = v; }, Color::white(), 0.35f, {})
        ->from(Color{1.5f, 0, 0, 1})
        .setEase(Ease::Linear);
    // No frame has run yet, so from() itself wrote the start. The red of 1.5 comes through
    // unclamped.
    EXPECT_EQ(c, (Color{1.5f, 0, 0, 1}));
    frames(21); // 0.35 s
    EXPECT_EQ(c, Color::white());
}

TEST_F(TweenTest, TransformShortcutsMoveRotateAndScale) {
    GameObject& g = engine.createObject("Platform");
    GameObject& child = engine.createObject("Child", &g.transform());
    g.transform().setPosition({1, 2, 3});
    // Two tweens run on one transform at the same time, so each may write just its own axis: (5,
    // -2, 3) holds both moves and the untouched z.
    tween::moveX(g.transform(), 5.0f, 1.0f);
    tween::moveY(g.transform(), -2.0f, 1.0f);
    tween::localMoveY(child.transform(), 0.4f, 0.5f);
    tween::scaleX(child.transform(), 5.0f, 1.0f);
    frames(60);
    EXPECT_EQ(g.transform().position(), (Vec3{5, -2, 3}));
    EXPECT_FLOAT_EQ(child.transform().localPosition().y, 0.4f);
    EXPECT_EQ(child.transform().localScale(), (Vec3{5, 1, 1}));
    tween::scale(child.transform(), 0.65f, 0.65f);
    // 0.65 s at 60 fps is 39 frames. The single number applies to all three axes, which start from
    // (5, 1, 1).
    frames(39);
    EXPECT_EQ(child.transform().localScale(), (Vec3{0.65f, 0.65f, 0.65f}));
}

TEST_F(TweenTest, RotateTakesTheShortestWayToTheTargetOrientation) {
    GameObject& g = engine.createObject("Turner");
    g.transform().setEulerAngles({0, 0, 270});
    tween::rotate(g.transform(), {0, 0, 360}, 1.0f)->setEase(Ease::Linear);
    frames(30);
    // Halfway from 270 to 360 the short way is 315, not 135 (which the long way back would give).
    EXPECT_NEAR(g.transform().eulerAngles().z, 315.0f, 0.05f);
    frames(30);
    // Measured as the angle between orientations, because 360 and 0 degrees are the same rotation
    // and an Euler reading could come out as either.
    EXPECT_NEAR(Quat::angle(g.transform().rotation(), Quat::identity()), 0.0f, 0.05f);
}

TEST_F(TweenTest, FadeTweensOnlyTheAlphaAndKeepsColourChangesMadeMeanwhile) {
    Color c{1, 0, 0, 1};
    tween::fade([&] { return c; }, [&](Color v) { c = v; }, 0.0f, 1.0f, {})->setEase(Ease::Linear);
    frames(30);
    // Changed from outside during the fade. The setter receives a whole colour, so the fade has to
    // read the current one and replace its alpha; writing back the colour from its start would
    // reset green to 0. After frame 31 the alpha is 1 - 31/60 = 29/60.
    c.g = 1.0f;
    frames(1);
    EXPECT_NEAR(c.a, 29.0f / 60.0f, 1e-4f);
    EXPECT_EQ(c.g, 1.0f);
    frames(29);
    EXPECT_EQ(c, (Color{1, 1, 0, 0}));
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweensIncludingSequencesThatAnimateIt) {
    GameObject& a = engine.createObject("A");
    GameObject& b = engine.createObject("B");
    tween::moveX(a.transform(), 10.0f, 1.0f);
    tween::moveY(a.transform(), 10.0f, 1.0f);
    auto s = tween::sequence();
    s->appendInterval(0.1f).append(tween::scaleX(a.transform(), 3.0f, 1.0f));
    tween::moveX(b.transform(), 10.0f, 1.0f);
    frames(10);
    Vec3 heldA = a.transform().position();
    // The three are moveX, moveY and the sequence, which counts once and stops as a whole because
    // one of its steps animates a. That step began at 0.1 s, so it is under way at frame 10.
    EXPECT_EQ(tween::kill(a.transform()), 3);
    EXPECT_FALSE(s->isActive());
    frames(60);
    EXPECT_EQ(a.transform().position(), heldA);
    EXPECT_EQ(b.transform().position().x, 10.0f);
    EXPECT_EQ(tween::playingCount(), 0);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndRunsTheCompletionCallback) {
    GameObject& a = engine.createObject("A");
    int completed = 0;
    tween::moveX(a.transform(), 10.0f, 1.0f)->onComplete([&] { ++completed; });
    frames(10);
    // Completing moves x to 10 without a frame being run, and the 60 frames that follow must not
    // run the callback a second time.
    EXPECT_EQ(tween::kill(a.transform(), true), 1);
    EXPECT_EQ(a.transform().position().x, 10.0f);
    EXPECT_EQ(completed, 1);
    frames(60);
    EXPECT_EQ(completed, 1);
}

// Stands in for a material: an engine object shared by renderers through shared_ptr.
struct SharedSurface : Object {
    Color color = Color::white();
};

TEST_F(TweenTest, ASharedTargetIsKilledByReferenceAndDroppedWhenTheLastOwnerLetsGo) {
    auto surface = std::make_shared<SharedSurface>();
    SharedSurface* raw = surface.get();
    // The lambdas hold a raw pointer. A captured shared_ptr would make the tween an owner, and
    // surface.reset() would then not free the object.
    auto getter = [raw] { return raw->color; };
    auto setter = [raw](Color c) { raw->color = c; };
    tween::fade(getter, setter, 0.0f, 1.0f, surface);
    EXPECT_EQ(tween::kill(*surface), 1);
    tween::color(getter, setter, Color::red(), 1.0f, surface);
    frames(5);
    surface.reset();
    frames(60); // would touch freed memory (and fail under the address sanitizer) if not dropped
    EXPECT_EQ(tween::playingCount(), 0);

    // A plain Color is no engine object, so the shared pointer passed as the last argument is what
    // tells the tween that its target is gone.
    auto plain = std::make_shared<Color>(Color::white());
    Color* c = plain.get();
    tween::fade([c] { return *c; }, [c](Color v) { *c = v; }, 0.0f, 1.0f, plain);
    frames(2);
    plain.reset();
    frames(60);
    EXPECT_EQ(tween::playingCount(), 0);
}

TEST_F(TweenTest, SafeModeDropsTheTweensOfADestroyedObjectWithoutAnError) {
    LogCapture log;
    GameObject& g = engine.createObject("Doomed");
    // g dangles once the object is destroyed; the Ref can still be asked whether it is alive.
    Ref<GameObject> ref(g);
    int callbacks = 0;
    tween::moveX(g.transform(), 10.0f, 1.0f);
    auto s = tween::sequence();
    // The callback is due at 0.5 s and the object is destroyed after 5 frames, so a count above 0
    // would mean that the sequence went on without its target.
    s->append(tween::localMoveY(g.transform(), 0.4f, 0.5f)).appendCallback([&] { ++callbacks; }).setLoops(-1);
    frames(5);
    destroy(g);
    frames(120);
    EXPECT_FALSE(ref.alive());
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(tween::playingCount(), 0);
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(TweenTest, WithoutSafeModeADestroyedTargetIsStillDroppedButReportedAsAnError) {
    // The fields not named here take the struct's defaults, not the values from SetUp.
    tween::init({.safeMode = false});
    LogCapture log;
    GameObject& g = engine.createObject("Doomed");
    tween::moveX(g.transform(), 10.0f, 1.0f);
    frames(2);
    destroy(g);
    // Three frames but one error: the tween is dropped when the loss is noticed, not reported
    // again in each frame.
    frames(3);
    EXPECT_EQ(tween::playingCount(), 0);
    EXPECT_EQ(log.errorCount(), 1);
}

TEST_F(TweenTest, AnExceptionInASetterKillsThatTweenOnlyAndIsLogged) {
    LogCapture log;
    float y = 0.0f;
    // The setter throws at its first write. Were this tween kept, each of the 60 frames could log
    // an error; the single one shows that it was dropped, while the second tween runs on to 1.
    tween::to<float>([] { return 0.0f; }, [](float) { throw std::runtime_error("broken setter"); }, 1.0f, 1.0f);
    tween::to([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f);
    frames(60);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.lines().at(0).text.find("broken setter") != std::string::npos);
}

TEST_F(TweenTest, ErrorsOnlyLoggingHidesWarningsThatTheDefaultLevelShows) {
    LogCapture log;
    auto s = tween::sequence();
    auto t = tween::to([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
    // The second append of the same tween is refused, so stepCount stays 1, and ErrorsOnly holds
    // back the warning about it.
    s->append(t).append(t);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(s->stepCount(), 1);
    // The default settings take effect for a sequence that already exists: appending t once more
    // puts exactly one warning in the log.
    tween::init({});
    s->append(t);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().at(0).level, LogLevel::Warning);
}

} // namespace
} // namespace jf
