#include "actors/ActorHarness.h"
#include "actors/OverheadArrow.h"
#include "platform/render/RenderSystem.h"

#include <cmath>

namespace jf::actors_test {
namespace {

using Kind = InputEvent::Kind;

// The player in play with gravity switched off again, so that every change of velocity is the
// steering's own.
struct EmojiPlayerTest : ::testing::Test {
    ActorHarness h;
    EmojiPlayer* p = nullptr;
    void SetUp() override {
        h.load();
        h.play();
        p = &h.player();
        h.solver().gravity = Vec3();
        h.solver().updateParameters();
        h.setVelocity(*p, {});
        h.frames(1);
    }
    void setRatio(float ratio, float cap) {
        p->accelerationControlRatio = ratio;
        p->maxMovementForce = cap;
    }
    // Velocity change of one frame (one fixed step) in which `input` is fed.
    Vec3 stepChange(const std::function<void()>& input = [] {}) {
        const Vec3 before = h.meanVelocity(*p);
        input();
        h.frames(1);
        return h.meanVelocity(*p) - before;
    }
};

TEST_F(EmojiPlayerTest, ADragPushesTheWayTheFingerMovesByTheRatioUpToTheCap) {
    setRatio(0.02f, 60.0f);
    struct Case {
        Vec2 drag;
        Vec3 expected;
    };
    for (Case c : {Case{{30, 0}, {0.6f, 0, 0}}, Case{{0, 40}, {0, 0.8f, 0}}, Case{{-20, -10}, {-0.4f, -0.2f, 0}},
                   Case{{300, 400}, {0.72f, 0.96f, 0}}, Case{{0, 0}, {0, 0, 0}}}) {
        h.setVelocity(*p, {});
        h.touch(Kind::TouchDown, {270, 480});
        h.frames(1);
        const Vec3 dv = stepChange([&] { h.touch(Kind::TouchMove, Vec2(270, 480) + c.drag); });
        EXPECT_NEAR((dv - c.expected).length(), 0.0f, 0.01f) << c.drag.x << "," << c.drag.y;
        h.touch(Kind::TouchUp, Vec2(270, 480) + c.drag);
        h.frames(1);
    }
}

TEST_F(EmojiPlayerTest, WithoutACapNoDragPushes) {
    setRatio(0.02f, 0.0f);
    h.touch(Kind::TouchDown, {100, 100});
    h.frames(1);
    EXPECT_NEAR(stepChange([&] { h.touch(Kind::TouchMove, {200, 150}); }).length(), 0.0f, 1e-4f);
}

TEST_F(EmojiPlayerTest, LiftingTheFingerBeforeTheNextStepDiscardsTheMotion) {
    setRatio(0.02f, 60.0f);
    h.touch(Kind::TouchDown, {100, 100});
    h.frames(1);
    // A frame too short for a fixed step: the move is handled... by no step; the next step sees only the release.
    const Vec3 dv = stepChange([&] {
        h.touch(Kind::TouchMove, {140, 100});
        h.touch(Kind::TouchUp, {140, 100});
    });
    EXPECT_NEAR(dv.length(), 0.0f, 1e-4f);
    EXPECT_FALSE(p->isTouchDown());
    EXPECT_EQ(p->getAccumulatedTouchVector(), Vec2());
}

TEST_F(EmojiPlayerTest, TheMouseStandsInForAFingerWhenNoTouchIsDown) {
    setRatio(0.02f, 60.0f);
    h.touch(Kind::MouseDown, {100, 100});
    h.frames(1);
    EXPECT_TRUE(p->isTouchDown());
    const Vec3 dv = stepChange([&] { h.touch(Kind::MouseMove, {125, 100}); });
    EXPECT_NEAR(dv.x, 0.5f, 0.01f);
    h.touch(Kind::MouseUp, {125, 100});
    h.frames(1);
    EXPECT_FALSE(p->isTouchDown());
}

// Frames shorter than a fixed step (0.01 s) run no step; presses, moves and releases made in them
// are read by the next step, once. Frames of 0.04 s run two steps, and the drag is used by one.
TEST_F(EmojiPlayerTest, TouchesInFramesWithoutAFixedStepReachTheNextStepOnce) {
    setRatio(0.02f, 60.0f);
    auto shortFrame = [&] { h.engine->frame(0.01f); }; // the accumulator starts each case empty
    struct Case {
        const char* name;
        std::function<void()> play; // ends right after the step that reads the last input
        Vec3 expected;              // velocity change over the case
        bool touchDownAfter;
    };
    const std::vector<Case> cases = {
        {"a release in a frame without a step lifts the finger: no brake from then on",
         [&] {
             h.touch(Kind::TouchDown, {100, 300});
             h.frames(1);
             h.touch(Kind::TouchUp, {100, 300});
             shortFrame();
             shortFrame();
         },
         {},
         false},
        {"a press in a frame without a step: the next drag measures from it, not from the last lift",
         [&] {
             h.touch(Kind::TouchDown, {400, 300});
             h.frames(1);
             h.touch(Kind::TouchUp, {400, 300});
             h.frames(1);
             h.touch(Kind::TouchDown, {100, 300});
             shortFrame();
             h.touch(Kind::TouchMove, {110, 300});
             shortFrame();
         },
         {0.2f, 0, 0},
         true},
        {"a press and a move in frames without a step",
         [&] {
             h.touch(Kind::TouchDown, {100, 300});
             shortFrame();
             h.touch(Kind::TouchMove, {130, 290});
             shortFrame();
         },
         {0.6f, -0.2f, 0},
         true},
        {"a drag read by the first of two steps in one frame is used once",
         [&] {
             h.touch(Kind::TouchDown, {100, 300});
             h.frames(1);
             h.touch(Kind::TouchMove, {140, 300});
             h.engine->frame(0.04f);
         },
         {0.8f, 0, 0},
         true},
        {"moves over three frames without a step add up",
         [&] {
             h.touch(Kind::TouchDown, {100, 300});
             h.frames(1);
             for (float x : {105.0f, 115.0f, 130.0f}) {
                 h.touch(Kind::TouchMove, {x, 300});
                 h.engine->frame(0.005f);
             }
             h.engine->frame(0.005f);
         },
         {0.6f, 0, 0},
         true},
    };
    for (const Case& c : cases) {
        h.setVelocity(*p, {});
        const Vec3 before = h.meanVelocity(*p);
        c.play();
        EXPECT_NEAR((h.meanVelocity(*p) - before - c.expected).length(), 0.0f, 0.01f) << c.name;
        EXPECT_EQ(p->isTouchDown(), c.touchDownAfter) << c.name;
        EXPECT_EQ(p->getAccumulatedTouchVector(), Vec2()) << c.name;
        h.touch(Kind::TouchUp, {0, 0});
        h.frames(1);
    }
}

// While the game is paused no fixed step runs; a drag on the pause menu pushes nothing after it, and
// a finger lifted during the pause is up when play goes on.
TEST_F(EmojiPlayerTest, ADragWhilePausedPushesNothingAndALiftDuringThePauseIsSeen) {
    setRatio(0.02f, 60.0f);
    h.touch(Kind::TouchDown, {100, 300});
    h.frames(1);
    ASSERT_TRUE(p->isTouchDown());
    h.engine->setPaused(PauseReason::Player, true);
    h.touch(Kind::TouchMove, {200, 300});
    h.frames(1);
    h.touch(Kind::TouchUp, {200, 300});
    h.frames(1);
    h.touch(Kind::TouchDown, {300, 300});
    h.frames(1);
    h.touch(Kind::TouchMove, {350, 300});
    h.frames(1);
    h.touch(Kind::TouchUp, {350, 300});
    h.frames(1);
    h.engine->setPaused(PauseReason::Player, false);
    EXPECT_NEAR(stepChange().length(), 0.0f, 1e-3f);
    EXPECT_FALSE(p->isTouchDown());
    EXPECT_EQ(p->getAccumulatedTouchVector(), Vec2());
}

// A drag longer than the cap pushes at the cap in each step until all of it is used, also after the
// finger lifts; a new press drops what is left.
TEST_F(EmojiPlayerTest, TheDragBeyondTheCapIsUsedInTheNextStepsUntilANewPress) {
    setRatio(0.02f, 40.0f);
    h.touch(Kind::TouchDown, {100, 300});
    h.frames(1);
    EXPECT_NEAR(stepChange([&] { h.touch(Kind::TouchMove, {200, 300}); }).x, 0.8f, 0.01f);
    EXPECT_NEAR(stepChange([&] { h.touch(Kind::TouchUp, {200, 300}); }).x, 0.8f, 0.01f);
    EXPECT_FALSE(p->isTouchDown());
    EXPECT_NEAR(stepChange().x, 0.4f, 0.01f);
    EXPECT_NEAR(stepChange().length(), 0.0f, 1e-3f);

    h.touch(Kind::TouchDown, {100, 300});
    h.frames(1);
    EXPECT_NEAR(stepChange([&] { h.touch(Kind::TouchMove, {200, 300}); }).x, 0.8f, 0.01f);
    EXPECT_NEAR(stepChange([&] { h.touch(Kind::TouchDown, {300, 300}); }).length(), 0.0f, 1e-3f);
    EXPECT_EQ(p->getAccumulatedTouchVector(), Vec2());
}

// The same share of the view's width pushes the same on every screen; the view is the main camera's
// (on a wide window it is the 9:16 strip in the middle).
TEST(EmojiPlayerScreenWidthTest, TheSameShareOfTheViewPushesTheSameOnEveryScreen) {
    struct Case {
        int width, height;
        float viewShare; // of the window's width that the camera's view takes
    };
    auto push = [](Case c) {
        ActorHarness run;
        RenderSystem::current().setScreenSize(c.width, c.height);
        run.camera->getComponent<Camera>()->setRect({(1.0f - c.viewShare) / 2, 0, c.viewShare, 1});
        run.load();
        run.play();
        EmojiPlayer& pl = run.player();
        pl.accelerationControlRatio = 0.02f;
        pl.maxMovementForce = 60.0f;
        run.solver().gravity = Vec3();
        run.solver().updateParameters();
        run.setVelocity(pl, {});
        const float view = static_cast<float>(c.width) * c.viewShare;
        run.touch(Kind::TouchDown, {0.2f * view, 300});
        run.frames(1);
        const Vec3 before = run.meanVelocity(pl);
        // A twentieth of the view to the right and a fortieth up: 27 and 13.5 pixels on a 540 view.
        run.touch(Kind::TouchMove, {0.25f * view, 300 + 0.025f * view});
        run.frames(1);
        return run.meanVelocity(pl) - before;
    };
    const Vec3 reference = push({540, 960, 1.0f});
    EXPECT_NEAR((reference - Vec3(0.54f, 0.27f, 0)).length(), 0.0f, 0.01f);
    for (Case c : {Case{1080, 1920, 1.0f}, Case{720, 1280, 1.0f}, Case{1080, 2340, 1.0f}, Case{1920, 1080, 0.3164f}})
        EXPECT_NEAR((push(c) - reference).length(), 0.0f, 0.01f) << c.width << "x" << c.height;
}

// The brake: a tenth of the mean horizontal velocity, while the finger moves against the side the
// body has travelled to since the drag last turned and the body still drifts that way.
TEST_F(EmojiPlayerTest, TheBrakeActsOnlyAgainstADriftThatTheFingerReverses) {
    setRatio(0.0f, 60.0f); // drags push nothing, so the brake is all that acts
    struct Case {
        const char* name;
        float driftBeforeReversal; // body x velocity while the finger drags right
        float dragX;               // the finger's next move
        bool release;              // lift the finger before the move
        float expectedShare;       // of the drift removed in the step of the move
    };
    for (Case c : {Case{"reversed against a right drift", 2.0f, -10.0f, false, 0.1f},
                   Case{"reversed against a left drift", -2.0f, -10.0f, false, 0.0f},
                   Case{"same direction", 2.0f, 10.0f, false, 0.0f}, Case{"vertical only", 2.0f, 0.0f, false, 0.0f},
                   Case{"finger up", 2.0f, -10.0f, true, 0.0f}}) {
        ActorHarness run;
        run.load();
        run.play();
        EmojiPlayer& pl = run.player();
        pl.accelerationControlRatio = 0.0f;
        run.solver().gravity = Vec3();
        run.solver().updateParameters();
        run.touch(Kind::TouchDown, {100, 300});
        run.frames(1);
        run.setVelocity(pl, {c.driftBeforeReversal, 0, 0});
        run.touch(Kind::TouchMove, {110, 300}); // the drag turns right: pivot here
        run.frames(1);
        run.frames(5); // the body travels right of the pivot
        if (c.release) {
            run.touch(Kind::TouchUp, {110, 300});
            run.frames(1);
            run.touch(Kind::MouseMove, {110, 300});
        }
        // The move turns the drag (the pivot moves to the body); in the steps after it the body has
        // travelled right of the new pivot while the last move points left.
        run.touch(Kind::TouchMove, {110 + c.dragX, c.dragX == 0.0f ? 320.0f : 300.0f});
        run.frames(1);
        const float before = run.meanVelocity(pl).x;
        run.frames(1);
        const float after = run.meanVelocity(pl).x;
        EXPECT_NEAR(after, before * (1.0f - c.expectedShare), 0.01f) << c.name;
    }
}

TEST_F(EmojiPlayerTest, TheBrakeLeavesABodyStandingStillAndIsOffAfterARespawn) {
    setRatio(0.0f, 60.0f);
    h.touch(Kind::TouchDown, {100, 300});
    h.frames(1);
    h.touch(Kind::TouchMove, {110, 300});
    h.frames(1);
    h.touch(Kind::TouchMove, {100, 300}); // reversed, but the body does not move
    EXPECT_NEAR(stepChange().length(), 0.0f, 1e-4f);

    h.emojiSolver().onParticleCollision(h.solver(), std::vector{h.contact(*p, h.colliderIndex("Border"), 0.0f)});
    h.seconds(0.3f);
    ASSERT_FALSE(p->isRespawning());
    EXPECT_FALSE(p->isTouchDown());
}

TEST_F(EmojiPlayerTest, QueuedImpulsesAddUpAreAppliedOnceAndNeverByAnEnemy) {
    p->impulseForceToApplyNextFrame += Vec3(0.5f, 0, 0);
    p->impulseForceToApplyNextFrame += Vec3(0.25f, 0.5f, 0);
    const Vec3 dv = stepChange(); // mass 1: the impulse is the velocity change
    EXPECT_NEAR((dv - Vec3(0.75f, 0.5f, 0)).length(), 0.0f, 0.01f);
    EXPECT_EQ(p->impulseForceToApplyNextFrame, Vec3());
    EXPECT_NEAR(stepChange().length(), 0.0f, 1e-3f);

    EmojiEnemy& e = h.enemy();
    e.impulseForceToApplyNextFrame = Vec3(1, 0, 0);
    h.frames(2);
    EXPECT_EQ(e.impulseForceToApplyNextFrame, Vec3(1, 0, 0));
}

TEST_F(EmojiPlayerTest, AFlagMarksEachNewCheckpointOnce) {
    Checkpoint& cp = *h.object("Checkpoint").getComponent<Checkpoint>();
    auto flags = [&] {
        int n = 0;
        for (Transform* c : h.level->transform().children())
            n += c->gameObject().name() == "Flag";
        return n;
    };
    cp.activate(*p);
    cp.activate(*p);
    h.frames(1);
    ASSERT_EQ(flags(), 1);
    Transform* flag = h.level->transform().find("Flag");
    EXPECT_NEAR((flag->position() - cp.transform().transformPoint({0, 0.45f, 0.45f})).length(), 0.0f, 1e-5f);
    EXPECT_EQ(p->getLastActivatedCheckpoint(), &cp);
}

TEST_F(EmojiPlayerTest, FinishingSpawnsConfettiAboveTheBodyAndIgnoresTouchesFromThenOn) {
    setRatio(0.02f, 60.0f);
    const Vec3 body = ActorHarness::actorOf(*p).transform().position();
    // The level then reports to its game manager, which this fixture scene does not have.
    EXPECT_THROW(p->finish(), std::runtime_error);
    Transform* confetti = h.level->transform().find("Confetti");
    ASSERT_NE(confetti, nullptr);
    EXPECT_NEAR((confetti->position() - (body + Vec3(0, 1, 0))).length(), 0.0f, 1e-4f);
    EXPECT_NEAR((confetti->rotation().eulerAngles() - Vec3(270, 0, 0)).length(), 0.0f, 1e-3f);
    EXPECT_TRUE(p->isFinished());
    h.touch(Kind::TouchDown, {100, 100});
    h.frames(1);
    EXPECT_NEAR(stepChange([&] { h.touch(Kind::TouchMove, {150, 100}); }).length(), 0.0f, 1e-4f);
    EXPECT_FALSE(p->isTouchDown());
}

TEST(OverheadArrowTest, HoversOverTheFrozenEmojiAndLeavesTwoSecondsAfterPlayBegins) {
    ActorHarness h;
    h.load();
    Transform* arrow = h.object("Solver").transform().find("Arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(h.player().getOverheadArrow(), arrow->gameObject().getComponent<OverheadArrow>());
    h.frames(10);
    EXPECT_NEAR((arrow->position() - (h.object("Solver/Player").transform().position() + Vec3(0, 1, 0))).length(), 0.0f,
                1e-5f);
    const float y0 = arrow->child(0)->localPosition().y;
    h.frames(12);
    EXPECT_GT(arrow->child(0)->localPosition().y, y0 + 0.1f); // bobbing
    h.play();
    EXPECT_EQ(h.player().getOverheadArrow(), nullptr);
    h.seconds(2.1f);
    EXPECT_NE(h.object("Solver").transform().find("Arrow"), nullptr);
    h.seconds(0.3f);
    EXPECT_EQ(h.object("Solver").transform().find("Arrow"), nullptr);
}

// Far below its checkpoint the player dies on a spike (flash and fade, 0.6 s) or a deadly border
// (fade only, 0.25 s): either way it tells the camera's rig where it will reappear and when, so the
// view is over that place as the body jumps back. A non-player's death leaves the view alone.
TEST(EmojiPlayerRespawnTest, ADeathTellsTheFollowRigWhereAndWhenThePlayerReappears) {
    struct Case {
        const char* name;
        const char* killer;
    };
    for (Case c : {Case{"spike", "Spike"}, Case{"deadly border", "Border"}}) {
        ActorHarness run;
        run.load();
        run.play();
        EmojiPlayer& p = run.player();
        auto& rig = *run.camera->getComponent<CameraFollowYWithinHorizontalBounds>();
        Checkpoint& cp = *run.object("Checkpoint").getComponent<Checkpoint>();
        cp.activate(p);
        run.solver().gravity = Vec3();
        run.solver().updateParameters();
        run.shift(p, {0, -20, 0});
        run.setVelocity(p, {});
        run.seconds(1.0f);
        const float cameraY = run.camera->transform().position().y;
        ASSERT_LT(cameraY, cp.transform().position().y - 15.0f) << c.name << ": the view did not follow down";

        run.enemy().die();
        EXPECT_FALSE(rig.isFramingRespawn()) << c.name;

        run.emojiSolver().onParticleCollision(run.solver(),
                                              std::vector{run.contact(p, run.colliderIndex(c.killer), 0.0f)});
        ASSERT_TRUE(p.isRespawning()) << c.name;
        EXPECT_TRUE(rig.isFramingRespawn()) << c.name;
        const Vec3 at = p.respawnPoint();
        EXPECT_NEAR((at - (cp.transform().position() + Vec3(0, 1, 0))).length(), 0.0f, 1e-4f) << c.name;
        const float goalY = at.y + rig.offsetY;
        EXPECT_NEAR(rig.goal().y, goalY, 1e-4f) << c.name;

        for (int i = 0; i < 60 && p.isRespawning(); ++i)
            run.frames(1);
        ASSERT_FALSE(p.isRespawning()) << c.name;
        EXPECT_NEAR(run.camera->transform().position().y, goalY, 0.05f) << c.name << ": not framed as it jumps back";
        run.frames(2);
        Vec3 centre;
        for (const Vec3& v : run.particlePositions(p))
            centre += v;
        centre /= static_cast<float>(run.particlePositions(p).size());
        EXPECT_NEAR((centre - at).length(), 0.0f, 0.05f) << c.name << ": the body is not where the rig was told";
        EXPECT_NEAR(run.camera->transform().position().y, goalY, 0.05f) << c.name;
    }
}

// The camera only looks: a death and respawn under a framing rig moves the jelly along exactly the
// path it takes under a rig that is switched off.
TEST(EmojiPlayerRespawnTest, FramingTheRespawnLeavesThePathOfTheJellyBitForBit) {
    auto path = [](bool rigOn) {
        ActorHarness run;
        run.load();
        run.play();
        run.camera->getComponent<CameraFollowYWithinHorizontalBounds>()->setEnabled(rigOn);
        EmojiPlayer& p = run.player();
        run.object("Checkpoint").getComponent<Checkpoint>()->activate(p);
        run.shift(p, {0, -20, 0});
        run.seconds(0.5f);
        p.die();
        std::vector<Vec3> out;
        for (int i = 0; i < 60; ++i) {
            run.frames(1);
            for (const Vec3& v : run.particlePositions(p))
                out.push_back(v);
        }
        return out;
    };
    const std::vector<Vec3> framed = path(true), unframed = path(false);
    ASSERT_EQ(framed.size(), unframed.size());
    for (size_t i = 0; i < framed.size(); ++i)
        ASSERT_EQ(framed[i], unframed[i]) << "sample " << i;
}

} // namespace
} // namespace jf::actors_test
