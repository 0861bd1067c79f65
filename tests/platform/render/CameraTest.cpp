/*
 * Checks the camera's conversions between world, screen and viewport points, its pixel rectangle,
 * and the choice of the main camera. Each test creates an Engine first, because cameras live on
 * its objects and take the screen size from the current RenderSystem. The expected numbers without
 * a set size rest on a default screen of 540 by 960 and a vertical field of view of 60 degrees.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

// Compares each axis on its own, so a failure shows which one is off.
void expectVecNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraCase {
    const char* name;
    Vec3 position;
    Vec3 euler;
    Rect viewport;
};

class CameraConversions : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraConversions, APointProjectedAndUnprojectedComesBack) {
    Engine engine;
    auto& cam = engine.createObject("Camera").addComponent<Camera>();
    cam.transform().setPosition(GetParam().position);
    cam.transform().setEulerAngles(GetParam().euler);
    cam.setRect(GetParam().viewport);
    // These points all lie in front of each camera in the list. Their depths differ, so the round
    // trip also depends on the z that the projection returns.
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{3, -2, 5}, Vec3{-7, 12, 1}, Vec3{0.5f, 0.25f, 30}}) {
        Vec3 s = cam.worldToScreenPoint(p);
        expectVecNear(cam.screenToWorldPoint(s), p, 1e-3f);
        Vec3 v = cam.worldToViewportPoint(p);
        expectVecNear(cam.viewportToWorldPoint(v), p, 1e-3f);
        // Pixel values run into the hundreds while viewport values stay near 1, so the screen
        // comparison gets a wider tolerance than the viewport one.
        expectVecNear(cam.viewportToScreenPoint(v), s, 1e-2f);
        expectVecNear(cam.screenToViewportPoint(s), v, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraConversions,
                         ::testing::Values(CameraCase{"straight", {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
                                           CameraCase{"pitched", {0, 8, -20}, {25, 0, 0}, {0, 0, 1, 1}},
                                           CameraCase{"turned", {3, 1, -15}, {-10, 20, 5}, {0, 0, 1, 1}},
                                           CameraCase{"letterboxed", {0, 0, -10}, {10, 0, 0}, {0, 0.2f, 1, 0.6f}}),
                         [](const ::testing::TestParamInfo<CameraCase>& p) { return std::string(p.param.name); });

TEST(Camera, MapsThePointStraightAheadToTheViewportCentreAndDepthToZ) {
    Engine engine;
    auto& cam = engine.createObject("Camera").addComponent<Camera>();
    cam.transform().setPosition({1, 2, -10});
    Vec3 s = cam.worldToScreenPoint({1, 2, 5});
    // The centre of a 540 by 960 screen is (270, 480), and the depth is 5 - (-10) = 15.
    expectVecNear(s, {270, 480, 15}, 1e-3f);
}

TEST(Camera, ShowsTheConfiguredHalfHeightAtTheEdgeOfTheScreen) {
    // fov 60: at distance d the half height visible is d * tan(30 degrees).
    Engine engine;
    auto& cam = engine.createObject("Camera").addComponent<Camera>();
    cam.transform().setPosition({0, 0, -10});
    // This is about 5.77 at distance 10. The width follows from the aspect, 5.77 * 540 / 960, or
    // about 3.25.
    float half = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(cam.worldToScreenPoint({0, half, 0}).y, 960.0f, 1e-2f);
    EXPECT_NEAR(cam.worldToScreenPoint({half * 540.0f / 960.0f, 0, 0}).x, 540.0f, 1e-2f);
}

TEST(Camera, ViewportRectangleGivesThePixelRectangleAndAspect) {
    Engine engine;
    RenderSystem::current().setScreenSize(1080, 1920);
    auto& cam = engine.createObject("Camera").addComponent<Camera>();
    cam.setRect({0, 0.125f, 1, 0.75f});
    // The bottom edge is 0.125 * 1920 = 240 and the height 0.75 * 1920 = 1440. The aspect comes
    // from this rectangle and not from the whole screen: 1080 / 1440 = 0.75.
    EXPECT_EQ(cam.pixelRect(), Rect(0, 240, 1080, 1440));
    EXPECT_EQ(cam.pixelWidth(), 1080);
    EXPECT_EQ(cam.pixelHeight(), 1440);
    EXPECT_FLOAT_EQ(cam.aspect(), 0.75f);
    // Parts outside the target are cut off.
    cam.setRect({0.5f, -0.5f, 1, 1});
    // The rectangle runs from 0.5 to 1.5 across and from -0.5 to 0.5 upwards. Cut to the target,
    // that leaves 540 to 1080 and 0 to 960.
    EXPECT_EQ(cam.pixelRect(), Rect(540, 0, 540, 960));
}

TEST(Camera, MainIsTheFirstEnabledCameraFlaggedOrTaggedMain) {
    Engine engine;
    auto& plain = engine.createObject("Plain").addComponent<Camera>();
    auto& disabled = engine.createObject("Disabled").addComponent<Camera>();
    disabled.isMain = true;
    disabled.setEnabled(false);
    GameObject& tagged = engine.createObject("Tagged");
    tagged.tag = "MainCamera";
    auto& taggedCam = tagged.addComponent<Camera>();
    // The first camera has neither mark and the second is flagged but switched off, so the tagged
    // one is chosen although it was created last.
    EXPECT_EQ(Camera::main(), &taggedCam);
    tagged.setActive(false);
    // A camera on an inactive object does not count, and an unmarked camera is not used as a
    // substitute.
    EXPECT_EQ(Camera::main(), nullptr);
    plain.isMain = true;
    EXPECT_EQ(Camera::main(), &plain);
}

} // namespace
} // namespace jf
