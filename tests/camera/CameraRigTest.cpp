#include "camera/CameraFollow.h"
#include "camera/CameraFollowYWithinHorizontalBounds.h"
#include "camera/CameraZoomOutToShowBounds.h"
#include "camera/ControllingCameraAspectScript.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace jf;

namespace {

constexpr float DEG = 0.017453292f;

class CameraRigTest : public ::testing::Test {
protected:
    void SetUp() override { RenderSystem::current().setScreenSize(540, 960); }

    // A camera with the follow rig, made the way a scene file makes it: fields first, then awake.
    CameraFollowYWithinHorizontalBounds& makeFollowRig(float pitch, Vec2 bounds, float smooth) {
        auto owned = std::make_unique<GameObject>("Main Camera");
        owned->transform().setLocalEulerAngles({pitch, 0, 0});
        auto& cam = owned->addComponent<Camera>();
        cam.fieldOfView = 60.0f;
        cam.isMain = true;
        auto rig = std::make_unique<CameraFollowYWithinHorizontalBounds>();
        rig->boundsWidthAndHeight = bounds;
        rig->SmoothTime = smooth;
        auto& ref = static_cast<CameraFollowYWithinHorizontalBounds&>(owned->addComponent(std::move(rig)));
        engine.attach(std::move(owned));
        return ref;
    }

    Engine engine;
};

TEST_F(CameraRigTest, FollowRigStandsWhereTheHalfWidthFillsTheView) {
    auto& rig = makeFollowRig(0.0f, {5, 20}, 0.5f);
    float t = std::tan(60.0f * DEG * 0.5f);
    float aspect = 540.0f / 960.0f;
    float m = std::min(5.0f / (t * aspect), 20.0f / t); // the width limit is the smaller here
    EXPECT_NEAR(rig.transform().position().z, -m, 1e-3);
    EXPECT_NEAR(rig.offsetY, -0.25f * t * m, 1e-4);
    Vec2 limits = CameraFollowYWithinHorizontalBounds::calculateLimits(*rig.getComponent<Camera>(), 5, 20);
    EXPECT_NEAR(limits.x, 5.0f / (t * aspect), 1e-3);
    EXPECT_NEAR(limits.y, 20.0f / t, 1e-3);
}

TEST_F(CameraRigTest, APitchRaisesTheCameraSoTheViewStillCentresOnTheTarget) {
    auto& rig = makeFollowRig(10.0f, {5, 20}, 0.5f);
    float t = std::tan(30.0f * DEG);
    float m = 5.0f / (t * 540.0f / 960.0f);
    EXPECT_NEAR(rig.offsetY, m * (std::tan(10.0f * DEG) - 0.25f * t), 1e-3);
}

struct SmoothCase {
    float smooth;
    float expectedFraction; // of the way to the goal after one fixed step
};

class FollowSmoothingTest : public CameraRigTest, public ::testing::WithParamInterface<SmoothCase> {};

TEST_P(FollowSmoothingTest, SmoothTimeIsTheFractionCoveredPerStep) {
    auto& rig = makeFollowRig(0.0f, {5, 20}, GetParam().smooth);
    GameObject& player = engine.createObject("Player");
    player.transform().setPosition({3, 0, 0});
    rig.setTarget(&player.transform());
    float startY = rig.transform().position().y;
    EXPECT_NEAR(startY, rig.offsetY, 1e-4); // setTarget jumps to the goal
    player.transform().setPosition({3, -10, 0});
    engine.frame(0.02f); // exactly one fixed step
    float goalY = -10.0f + rig.offsetY;
    EXPECT_NEAR(rig.transform().position().y, startY + (goalY - startY) * GetParam().expectedFraction, 1e-3);
    EXPECT_FLOAT_EQ(rig.transform().position().x, 0.0f); // the target's x is ignored
}

INSTANTIATE_TEST_SUITE_P(Values, FollowSmoothingTest,
                         ::testing::Values(SmoothCase{0.0f, 0.0f}, SmoothCase{0.25f, 0.25f}, SmoothCase{1.0f, 1.0f},
                                           SmoothCase{3.0f, 1.0f}, SmoothCase{-1.0f, 0.0f}));

struct AspectCase {
    float width, height;
    Rect expected;
};

class AspectTest : public ::testing::TestWithParam<AspectCase> {};

TEST_P(AspectTest, ViewportKeepsNineBySixteen) {
    Rect r = ControllingCameraAspectScript::viewportFor(GetParam().width, GetParam().height);
    EXPECT_NEAR(r.x, GetParam().expected.x, 1e-3);
    EXPECT_NEAR(r.y, GetParam().expected.y, 1e-3);
    EXPECT_NEAR(r.width, GetParam().expected.width, 1e-3);
    EXPECT_NEAR(r.height, GetParam().expected.height, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Screens, AspectTest,
                         ::testing::Values(AspectCase{900, 1600, {0, 0, 1, 1}},
                                           // 9:19.5 phone: bars of about 9 % above and below
                                           AspectCase{900, 1950, {0, (1 - 0.8205128f) * 0.5f, 1, 0.8205128f}},
                                           // 3:4 tablet: bars of 12.5 % on each side
                                           AspectCase{1200, 1600, {0.125f, 0, 0.75f, 1}}));

// The bars are what the view leaves of the screen: together with it they tile the screen.
TEST_P(AspectTest, BarsCoverTheScreenOutsideTheView) {
    Engine engine;
    RenderSystem::current().setScreenSize(static_cast<int>(GetParam().width), static_cast<int>(GetParam().height));
    GameObject& g = engine.createObject("Cam");
    auto& cam = g.addComponent<Camera>();
    cam.setRect(ControllingCameraAspectScript::viewportFor(GetParam().width, GetParam().height));
    Rect view = cam.pixelRect();
    float covered = view.width * view.height;
    for (const Rect& bar : cam.barRects()) {
        covered += bar.width * bar.height;
        bool apart = bar.xMax() <= view.x + 1e-3f || bar.x >= view.xMax() - 1e-3f || bar.yMax() <= view.y + 1e-3f ||
                     bar.y >= view.yMax() - 1e-3f;
        EXPECT_TRUE(apart) << "a bar over the view";
    }
    EXPECT_NEAR(covered, GetParam().width * GetParam().height, 1.0f);
}

TEST_F(CameraRigTest, AspectScriptSetsTheViewportWhenTheCameraStarts) {
    RenderSystem::current().setScreenSize(1200, 1600);
    GameObject& g = engine.createObject("Cam");
    auto& cam = g.addComponent<Camera>();
    g.addComponent<ControllingCameraAspectScript>();
    engine.frame(0.0f);
    EXPECT_NEAR(cam.rect().x, 0.125f, 1e-4);
    EXPECT_NEAR(cam.rect().width, 0.75f, 1e-4);
}

TEST_F(CameraRigTest, OverviewRigBacksAwayUntilTheBoundsFit) {
    GameObject& level = engine.createObject("Level");
    GameObject& low = engine.createObject("Low", &level.transform());
    low.transform().setPosition({0, -60, 0});
    low.addComponent<MeshRenderer>().mesh = Mesh::builtin("quad"); // the bounds come from renderers
    GameObject& cam = engine.createObject("Main Camera");
    cam.transform().setPosition({0, 0, -5});
    auto& camera = cam.addComponent<Camera>();
    camera.isMain = true;
    auto& rig = cam.addComponent<CameraZoomOutToShowBounds>();
    rig.targetObject = Ref<GameObject>(&level);
    float z0 = cam.transform().position().z;
    for (int i = 0; i < 10; ++i)
        engine.frame(1.0f / 60);
    float z1 = cam.transform().position().z;
    EXPECT_LT(z1, z0); // the bounds (0 to -60) do not fit at first: it backs away
    for (int i = 0; i < 600; ++i)
        engine.frame(1.0f / 60);
    Vec3 lowOnScreen = camera.worldToScreenPoint({0, -60, 0});
    EXPECT_GE(lowOnScreen.y, 0.0f); // once everything fits it stops backing away
    float z2 = cam.transform().position().z;
    engine.frame(1.0f / 60);
    EXPECT_NEAR(cam.transform().position().z, z2, 1e-3);
}

TEST_F(CameraRigTest, TheFollowRigHoldsWhileTheOverviewShowsTheLevelAndGlidesToItsTargetOnceItGoes) {
    auto& follow = makeFollowRig(0.0f, {5, 8}, 0.1f);
    GameObject& level = engine.createObject("Level");
    GameObject& low = engine.createObject("Low", &level.transform());
    low.transform().setPosition({0, -60, 0});
    low.addComponent<MeshRenderer>().mesh = Mesh::builtin("quad");
    GameObject& player = engine.createObject("Player", &level.transform());
    player.transform().setPosition({0, 2, 0});
    follow.setTarget(&player.transform());
    auto& overview = follow.gameObject().addComponent<CameraZoomOutToShowBounds>();
    overview.show(level);
    EXPECT_FALSE(overview.showsAll());
    for (int i = 0; i < 240; ++i)
        engine.frame(1.0f / 60);
    // Without the hold the follow rig would pull the camera back to its goal every step.
    EXPECT_TRUE(overview.showsAll());
    const Vec3 goal = follow.goal();
    EXPECT_LT(follow.transform().position().z, goal.z - 10.0f);

    overview.setEnabled(false);
    destroy(overview);
    for (int i = 0; i < 120; ++i)
        engine.frame(1.0f / 60);
    const Vec3 at = follow.transform().position();
    EXPECT_NEAR(at.y, 2.0f + follow.offsetY, 0.05f);
    EXPECT_NEAR(at.z, goal.z, 0.05f);
    EXPECT_EQ(follow.getComponent<CameraZoomOutToShowBounds>(), nullptr);
}

TEST_F(CameraRigTest, TheOverviewShowsTheNextTargetItIsGiven) {
    GameObject& cam = engine.createObject("Main Camera");
    cam.transform().setPosition({0, 0, -5});
    cam.addComponent<Camera>().isMain = true;
    GameObject& first = engine.createObject("First");
    first.addComponent<MeshRenderer>().mesh = Mesh::builtin("quad");
    GameObject& second = engine.createObject("Second");
    GameObject& far = engine.createObject("Far", &second.transform());
    far.transform().setPosition({0, -80, 0});
    far.addComponent<MeshRenderer>().mesh = Mesh::builtin("quad");
    auto& rig = cam.addComponent<CameraZoomOutToShowBounds>();
    rig.show(first);
    engine.frame(1.0f / 60);
    rig.show(second);
    EXPECT_LT(rig.bounds().min().y, -79.0f);
    for (int i = 0; i < 600; ++i)
        engine.frame(1.0f / 60);
    EXPECT_TRUE(rig.showsAll());
}

TEST_F(CameraRigTest, CameraFollowEasesTowardsTargetPlusOffset) {
    GameObject& cam = engine.createObject("Cam");
    cam.transform().setPosition({1, 1, 1});
    auto& follow = cam.addComponent<CameraFollow>();
    follow.offset = {0, 2, -10};
    follow.SmoothTime = 0.5f;
    GameObject& target = engine.createObject("T");
    target.transform().setPosition({4, 0, 0});
    follow.setTarget(&target.transform());
    EXPECT_EQ(cam.transform().position(), Vec3(4, 2, -10));
    target.transform().setPosition({8, 0, 0});
    engine.frame(0.02f);
    EXPECT_NEAR(cam.transform().position().x, 6.0f, 1e-4);
    follow.resetPosition();
    EXPECT_EQ(cam.transform().position(), Vec3(1, 1, 1));
}

// The follow rig frames by the viewport the aspect script sets, whatever the window's shape: the
// visible width at the target's plane is the same as in the 540 x 960 window the game was made in.
struct ShapeCase {
    int width, height;
};

class FollowFramingTest : public CameraRigTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(FollowFramingTest, TheVisibleWidthIsTheSameOnEveryShape) {
    RenderSystem::current().setScreenSize(GetParam().width, GetParam().height);
    auto& rig = makeFollowRig(0.0f, {5, 8}, 0.1f);
    rig.gameObject().addComponent<ControllingCameraAspectScript>();
    GameObject& player = engine.createObject("Player");
    rig.setTarget(&player.transform());
    engine.frame(0.02f);
    Camera& cam = *rig.getComponent<Camera>();
    float halfWidth = cam.viewportToWorldPoint({1, 0.5f, -cam.transform().position().z}).x;
    float t = std::tan(30.0f * DEG);
    EXPECT_NEAR(halfWidth, 8.0f / t * t * (9.0f / 16.0f), 1e-3); // 4.5: the reference half-width
    EXPECT_NEAR(cam.aspect(), 9.0f / 16.0f, 1e-3);
    // Then the window turns: the same width shows in the next frame.
    RenderSystem::current().setScreenSize(GetParam().height, GetParam().width);
    engine.frame(1.0f / 60);
    halfWidth = cam.viewportToWorldPoint({1, 0.5f, -cam.transform().position().z}).x;
    EXPECT_NEAR(halfWidth, 4.5f, 1e-3);
    EXPECT_NEAR(rig.transform().position().y - player.transform().position().y, rig.offsetY, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Screens, FollowFramingTest,
                         ::testing::Values(ShapeCase{540, 960}, ShapeCase{1080, 2400}, ShapeCase{1536, 2048},
                                           ShapeCase{1280, 720}, ShapeCase{900, 600}, ShapeCase{400, 990}));

// A respawn moves the jelly up to its checkpoint in one step; the camera follows in a short glide
// that starts and ends gently, where the plain chase would cover a tenth of the way in its first step.
TEST_F(CameraRigTest, ARespawnJumpIsFollowedByAnEasedGlide) {
    auto& rig = makeFollowRig(0.0f, {5, 8}, 0.1f);
    GameObject& player = engine.createObject("Player");
    rig.setTarget(&player.transform());
    for (int i = 0; i < 10; ++i)
        engine.frame(0.02f);
    float from = rig.transform().position().y;
    player.transform().setPosition({0, 12, 0});
    float goal = 12.0f + rig.offsetY;
    std::vector<float> ys;
    for (int i = 0; i < 25; ++i) {
        engine.frame(0.02f);
        ys.push_back(rig.transform().position().y);
    }
    EXPECT_LT(ys[0] - from, 0.03f * (goal - from)); // the chase alone would move 10 % here
    float fastest = 0.0f;
    for (size_t i = 1; i < ys.size(); ++i) {
        EXPECT_GE(ys[i], ys[i - 1] - 1e-4f); // never back
        fastest = std::max(fastest, ys[i] - ys[i - 1]);
    }
    EXPECT_LT(fastest, 0.11f * (goal - from)); // no step is a cut
    EXPECT_NEAR(ys[14], goal, 1e-3);           // there after 0.3 s
}

// A rig following a player who has settled 20 units below the point it will respawn at (y = 0).
class RespawnFramingTest : public CameraRigTest {
protected:
    void SetUp() override {
        CameraRigTest::SetUp();
        rig = &makeFollowRig(0.0f, {5, 8}, 0.1f);
        player = &engine.createObject("Player");
        player->transform().setPosition({0, -20, 0});
        rig->setTarget(&player->transform());
        steps(5);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(0.02f);
    }
    float cameraY() const { return rig->transform().position().y; }

    CameraFollowYWithinHorizontalBounds* rig = nullptr;
    GameObject* player = nullptr;
};

// The jelly keeps falling while it flashes and fades; the view leaves it and eases up to the respawn
// point over the 0.6 s of the death, so the teleport back finds the view already there.
TEST_F(RespawnFramingTest, ADeathEasesTheViewToTheRespawnPointBeforeTheJellyIsBack) {
    const float from = cameraY();
    const float goal = rig->offsetY; // over y = 0
    rig->frameRespawn(*player, {0, 0, 0}, 0.6f);
    EXPECT_NEAR(rig->goal().y, goal, 1e-4);
    std::vector<float> ys;
    for (int i = 0; i < 30; ++i) {
        player->transform().setPosition({0, -20.0f - 0.2f * static_cast<float>(i), 0});
        steps(1);
        ys.push_back(cameraY());
    }
    EXPECT_GT(ys[0], from);                         // moving up from the first step of the death
    EXPECT_LT(ys[0] - from, 0.03f * (goal - from)); // but gently
    float fastest = 0.0f;
    for (size_t i = 1; i < ys.size(); ++i) {
        EXPECT_GE(ys[i], ys[i - 1] - 1e-4f); // never back down after the falling jelly
        fastest = std::max(fastest, ys[i] - ys[i - 1]);
    }
    EXPECT_LT(fastest, 0.06f * (goal - from));                               // no step is a cut
    EXPECT_NEAR(ys[14], from + 0.5f * (goal - from), 0.05f * (goal - from)); // halfway at 0.3 s
    EXPECT_NEAR(ys.back(), goal, 1e-3);                                      // there at 0.6 s

    // Two steps late the jelly is back: no glide starts, the view stays and follows as usual again.
    steps(2);
    EXPECT_TRUE(rig->isFramingRespawn());
    EXPECT_NEAR(cameraY(), goal, 1e-3);
    player->transform().setPosition({0, 0, 0});
    for (int i = 0; i < 15; ++i) {
        steps(1);
        EXPECT_NEAR(cameraY(), goal, 1e-3);
    }
    EXPECT_FALSE(rig->isFramingRespawn());
    player->transform().setPosition({0, -1, 0});
    steps(1);
    EXPECT_NEAR(cameraY(), goal - 0.1f, 1e-3); // the usual chase: a tenth of the way per step
}

TEST_F(RespawnFramingTest, AnotherObjectsRespawnOrABrokenPointIsNotFramed) {
    GameObject& other = engine.createObject("Other");
    rig->frameRespawn(other, {0, 0, 0}, 0.6f);
    EXPECT_FALSE(rig->isFramingRespawn());
    rig->frameRespawn(*player, {0, std::nanf(""), 0}, 0.6f);
    EXPECT_FALSE(rig->isFramingRespawn());
    const float before = cameraY();
    steps(10);
    EXPECT_NEAR(cameraY(), before, 1e-3); // still over the player at -20
}

// A level that ends during the death never brings the jelly back: the view waits a second at the
// point, then chases the target again.
TEST_F(RespawnFramingTest, ATargetThatNeverComesBackIsChasedAgainAfterAWait) {
    rig->frameRespawn(*player, {0, 0, 0}, 0.2f);
    steps(10 + 45);
    EXPECT_TRUE(rig->isFramingRespawn());
    EXPECT_NEAR(cameraY(), rig->offsetY, 1e-3);
    steps(10);
    EXPECT_FALSE(rig->isFramingRespawn());
    EXPECT_LT(cameraY(), rig->offsetY - 5.0f); // on its way down to the player
}

struct DurationCase {
    const char* name;
    float seconds;
};

class RespawnDurationTest : public RespawnFramingTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(RespawnDurationTest, NoTimeLeftFramesThePointInOneStep) {
    rig->frameRespawn(*player, {0, 0, 0}, GetParam().seconds);
    steps(1);
    EXPECT_NEAR(cameraY(), rig->offsetY, 1e-3);
}

TEST_F(RespawnFramingTest, AnAgeLongRespawnIsFramedInTwoSeconds) {
    rig->frameRespawn(*player, {0, 0, 0}, 1e9f);
    steps(100);
    EXPECT_NEAR(cameraY(), rig->offsetY, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Durations, RespawnDurationTest,
                         ::testing::Values(DurationCase{"Zero", 0.0f}, DurationCase{"Negative", -1.0f},
                                           DurationCase{"NotANumber", std::nanf("")},
                                           DurationCase{"Infinite", std::numeric_limits<float>::infinity()}),
                         [](const ::testing::TestParamInfo<DurationCase>& p) { return std::string(p.param.name); });

} // namespace
