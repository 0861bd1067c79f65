#include "actors/ActorHarness.h"
#include "actors/MoveForwardGuide.h"
#include "actors/SlowDownGuide.h"
#include "platform/render/MeshRenderer.h"

namespace jf::actors_test {
namespace {

// The fixture level's enemy sits inside two guide boxes at (4, 0, 0): "Push" (a MoveForwardGuide)
// then "Brake" (a SlowDownGuide), in that search order. Gravity is off again after the start, so
// the guides are all that change the enemy's velocity.
struct GuideTest : ::testing::Test {
    ActorHarness h;
    MoveForwardGuide* push = nullptr;
    SlowDownGuide* brake = nullptr;

    void SetUp() override { start(h); }
    void start(ActorHarness& run, bool brakeFirst = false) {
        run.load();
        if (brakeFirst)
            run.object("Guides/Brake").transform().setSiblingIndex(0);
        run.play();
        run.solver().gravity = Vec3();
        run.solver().updateParameters();
        push = run.object("Guides/Push").getComponent<MoveForwardGuide>();
        brake = run.object("Guides/Brake").getComponent<SlowDownGuide>();
    }
    // Velocity change of the enemy over one step that starts at velocity `v`.
    Vec3 changeFrom(ActorHarness& run, Vec3 v) {
        run.setVelocity(run.enemy(), v);
        run.frames(1);
        return run.meanVelocity(run.enemy()) - v;
    }
};

TEST_F(GuideTest, GuideBoxesComeFromPositionAndScaleAndTheirEditingMeshIsRemoved) {
    const Bounds& b = push->box();
    EXPECT_EQ(b.center, Vec3(4, 0, 0));
    EXPECT_EQ(b.extents, Vec3(1, 1, 1));
    EXPECT_TRUE(push->isInside({5, 1, 1}));
    EXPECT_FALSE(push->isInside({5.01f, 0, 0}));
    EXPECT_EQ(push->getComponent<MeshRenderer>(), nullptr);
    ASSERT_EQ(h.enemy().getGuides().size(), 2u);
    EXPECT_EQ(h.enemy().getGuides()[0].get(), push);
    EXPECT_EQ(h.enemy().getGuides()[1].get(), brake);
}

// For forward (F, 0, 0) with F = +-1, the push is 0.75 F, withheld while the body is already faster
// that way, reversed while it is faster than the limit 8 x speedLimit.
TEST_F(GuideTest, MoveForwardFollowsThePushTable) {
    struct Case {
        float forwardX;
        float v;
        float speedLimit;
        bool onlyIfMovingSameWay;
        float expected;
    };
    const Case cases[] = {
        // v <= 0.75 F
        {1, 0.0f, 0, false, 0.75f},
        {1, -1.0f, 0, false, 0.75f},
        {1, 0.5f, 0.1f, false, 0.75f},
        {1, 0.5f, 0, true, 0.0f},
        // 0.75 F < v <= F
        {1, 0.9f, 0, false, 0.0f},
        {1, 0.9f, 1, false, 0.0f},
        {1, 0.9f, 0.1f, false, -0.75f}, // 8 L = 0.8 < v
        {1, 0.9f, 0.1f, true, 0.0f},
        // v > F
        {1, 2.0f, 0, false, 0.0f},
        {1, 2.0f, 1, false, 0.0f},
        {1, 2.0f, 0.2f, false, -0.75f},
        {1, 2.0f, 0, true, 0.0f},
        {1, 2.0f, 1, true, 0.0f},
        {1, 2.0f, 0.2f, true, -0.75f},
        // mirrored
        {-1, 0.0f, 0, false, -0.75f},
        {-1, -2.0f, 0.2f, false, 0.75f},
        {-1, -2.0f, 0, true, 0.0f},
        // no direction, no push
        {0, 1.0f, 0.1f, false, 0.0f},
    };
    brake->movementDamping = 1.0f;
    for (const Case& c : cases) {
        push->forward = {c.forwardX, 0, 0};
        push->speedLimit = c.speedLimit;
        push->applyForceOnlyIfMovingInSameDirection = c.onlyIfMovingSameWay;
        const Vec3 dv = changeFrom(h, {c.v, 0, 0});
        EXPECT_NEAR(dv.x, c.expected, 0.01f)
            << "F " << c.forwardX << " v " << c.v << " L " << c.speedLimit << " same-way " << c.onlyIfMovingSameWay;
        EXPECT_NEAR(dv.y, 0.0f, 0.01f);
    }
}

TEST_F(GuideTest, AnUpwardGuideAddsAYPushWithheldWhileRisingFaster) {
    brake->movementDamping = 1.0f;
    push->forward = {0, 1, 0};
    EXPECT_NEAR(changeFrom(h, {0, 0, 0}).y, 0.75f, 0.01f);
    EXPECT_NEAR(changeFrom(h, {0, 1.0f, 0}).y, 0.0f, 0.01f);
}

TEST_F(GuideTest, SlowDownDampsOnlyHorizontalMotion) {
    push->forward = {};
    struct Case {
        float damping;
        float keptX;
    };
    for (Case c : {Case{0.5f, 0.5f}, Case{0.0f, 0.0f}, Case{1.0f, 1.0f}, Case{2.0f, 1.0f}}) {
        brake->movementDamping = c.damping;
        const Vec3 dv = changeFrom(h, {2.0f, 1.0f, 0});
        EXPECT_NEAR(2.0f + dv.x, 2.0f * c.keptX, 0.01f) << c.damping;
        EXPECT_NEAR(dv.y, 0.0f, 0.01f) << c.damping;
    }
}

// Slow-down to 0 then push sees a standing body (+0.75); push then slow-down sees 2 units/s (no
// push) and stops it.
TEST_F(GuideTest, TwoGuidesActOnTheSameStepInListOrder) {
    for (bool brakeFirst : {false, true}) {
        ActorHarness run;
        start(run, brakeFirst);
        push->forward = {1, 0, 0};
        brake->movementDamping = 0.0f;
        const Vec3 dv = changeFrom(run, {2.0f, 0, 0});
        EXPECT_NEAR(2.0f + dv.x, brakeFirst ? 0.75f : 0.0f, 0.01f) << brakeFirst;
    }
}

TEST_F(GuideTest, ThePlayerPassesThroughGuidesUnaffected) {
    h.shift(h.enemy(), {6, 0, 0});
    h.shift(h.player(), {4, 0, 0});
    h.frames(1);
    push->forward = {1, 0, 0};
    brake->movementDamping = 0.0f;
    ASSERT_TRUE(push->isInside(ActorHarness::actorOf(h.player()).transform().position()));
    h.setVelocity(h.player(), {0.5f, 0, 0});
    h.frames(1);
    EXPECT_NEAR(h.meanVelocity(h.player()).x, 0.5f, 0.01f);
}

} // namespace
} // namespace jf::actors_test
