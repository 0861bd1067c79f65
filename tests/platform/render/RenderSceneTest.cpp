/*
 * Renders a fixture scene on a headless display and checks the pixels that come back. An engine
 * frame draws the scene, the display reads the picture into memory, and the tests project world
 * positions to screen points to know where to sample. Screen points start at the bottom left and
 * images at the top left, so samples go through at(). The last tests cover display sizes and a
 * camera that has no display to draw on.
 */
#include "FixtureScene.h"
#include "platform/core/Engine.h"
#include "platform/render/Display.h"
#include "platform/render/Font.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

struct Rgb {
    int r, g, b;
};

// Fractions are cut off, not rounded. With a height of 960, screen y 958 lands on row 1 and y 2 on
// row 957. The point has to lie inside the picture, as nothing is clamped here.
Rgb at(const Image& img, Vec3 screen) {
    // Screen points count from the bottom; image rows from the top.
    int x = static_cast<int>(screen.x), y = img.height - 1 - static_cast<int>(screen.y);
    const std::uint8_t* p = img.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// The tolerance is in byte steps, 0 to 255, and applies to each channel by itself.
void expectNear(Rgb got, Color want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, Color::toByte(want.r), tolerance) << what;
    EXPECT_NEAR(got.g, Color::toByte(want.g), tolerance) << what;
    EXPECT_NEAR(got.b, Color::toByte(want.b), tolerance) << what;
}

class HeadlessScene : public ::testing::Test {
protected:
    // The display is attached before the scene is built, so the scene's camera has a screen size
    // from the start.
    void SetUp() override {
        display = Display::create({.width = 540, .height = 960, .headless = true});
        display->attach(engine);
        scene = std::make_unique<test::FixtureScene>(engine);
    }
    Image drawFrame() {
        engine.frame(1.0f / 60);
        return display->readPixels();
    }

    // Members are destroyed from the last to the first: the scene, then the display, then the
    // engine that both were given. Moving engine further down would destroy it before them.
    Engine engine;
    std::unique_ptr<Display> display;
    std::unique_ptr<test::FixtureScene> scene;
};

TEST_F(HeadlessScene, DrawsTheGradientBackgroundFromTopToBottom) {
    Image img = drawFrame();
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    // The quad spans 40 units; the view at its distance about 34.6, so the edges show 7/8 and 1/8 of the way.
    const float visible = 2.0f * 30.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    // With visible at about 34.64, this is (20 - 17.32) / 40, or 0.067; the bottom edge mirrors it
    // at 0.933.
    const float topT = (20.0f - visible / 2) / 40.0f; // 0 at the top edge of the quad, 1 at the bottom
    Color topExpected = Color::lerp(test::FixtureScene::TOP, test::FixtureScene::BOTTOM, topT);
    Color bottomExpected = Color::lerp(test::FixtureScene::TOP, test::FixtureScene::BOTTOM, 1.0f - topT);
    expectNear(at(img, {270, 958, 0}), topExpected, 6, "top row");
    expectNear(at(img, {10, 2, 0}), bottomExpected, 6, "bottom row");
    expectNear(at(img, {530, 480, 0}), Color::lerp(test::FixtureScene::TOP, test::FixtureScene::BOTTOM, 0.5f), 6,
               "middle row");
}

TEST_F(HeadlessScene, DrawsTheBoxInItsMaterialColourOverTheBackground) {
    Image img = drawFrame();
    Vec3 centre = scene->camera->worldToScreenPoint(scene->box->transform().position());
    expectNear(at(img, centre), test::FixtureScene::BOX, 2, "box centre");
    // Well beside the box: background again.
    Rgb beside = at(img, centre + Vec3{150, 0, 0});
    // The red and blue differences are added up, so the background may be close to the box in one
    // of them and still count as different.
    EXPECT_GT(std::abs(beside.r - Color::toByte(test::FixtureScene::BOX.r)) +
                  std::abs(beside.b - Color::toByte(test::FixtureScene::BOX.b)),
              100);
}

TEST_F(HeadlessScene, DrawsTheEmojiTextureOnTheDiscAndNothingOutsideTheDisc) {
    Image img = drawFrame();
    Vec3 centre = scene->camera->worldToScreenPoint(scene->disc->transform().position());
    // Two units to the side is the disc's edge, so projecting that point turns the radius into
    // pixels, and the samples below can be given as parts of it.
    Vec3 rim = scene->camera->worldToScreenPoint(scene->disc->transform().position() + Vec3{2, 0, 0});
    float radius = rim.x - centre.x;
    ASSERT_GT(radius, 50.0f);
    // The grinning face is yellow: sample its cheeks, left and right of the centre.
    for (float dx : {-0.55f, 0.55f}) {
        Rgb cheek = at(img, centre + Vec3{dx * radius, 0.05f * radius, 0});
        EXPECT_GT(cheek.r, 200) << dx;
        EXPECT_GT(cheek.g, 140) << dx;
        EXPECT_LT(cheek.b, 90) << dx;
    }
    // The corner of the disc's square lies outside the circle: the background shows there.
    Vec3 corner = centre + Vec3{0.9f * radius, 0.9f * radius, 0};
    // The corner is 0.9 * sqrt(2) = 1.27 radii from the centre. The point compared with it lies
    // further right on the same row, where the vertical gradient has the same colour, so the two
    // must agree.
    Rgb bg = at(img, corner);
    Rgb bgBeside = at(img, {corner.x + 0.5f * radius, corner.y, 0});
    EXPECT_NEAR(bg.r, bgBeside.r, 8);
    EXPECT_NEAR(bg.g, bgBeside.g, 8);
    EXPECT_NEAR(bg.b, bgBeside.b, 8);
}

TEST_F(HeadlessScene, RendersIntoAnOffScreenTargetAndReadsTheSamePictureBack) {
    Image screen = drawFrame();
    auto target = std::make_shared<RenderTexture>(270, 480);
    // Drawn by a direct render() call without another engine frame, so the scene has not moved on
    // since the first picture. The target is taken off again before worldToScreenPoint() is
    // called, so that the point comes out in pixels of the 540 x 960 screen.
    scene->camera->setTargetTexture(target);
    scene->camera->render();
    scene->camera->setTargetTexture(nullptr);
    Image small = target->readPixels();
    ASSERT_EQ(small.width, 270);
    ASSERT_EQ(small.height, 480);
    Vec3 box = scene->camera->worldToScreenPoint(scene->box->transform().position());
    Rgb full = at(screen, box);
    // The target is half the screen in both directions, 270 of 540 and 480 of 960, so the sample
    // point is halved too.
    Rgb half = at(small, box * 0.5f);
    EXPECT_NEAR(full.r, half.r, 3);
    EXPECT_NEAR(full.g, half.g, 3);
    EXPECT_NEAR(full.b, half.b, 3);
}

TEST_F(HeadlessScene, ViewportRectangleLimitsDrawingAndBarsStayBlack) {
    // Letterbox: a 540 x 480 band in the middle of the screen.
    scene->camera->setRect({0, 0.25f, 1, 0.5f});
    Image img = drawFrame();
    Rgb bar = at(img, {270, 100, 0});
    EXPECT_EQ(bar.r + bar.g + bar.b, 0);
    Rgb barTop = at(img, {270, 900, 0});
    EXPECT_EQ(barTop.r + barTop.g + barTop.b, 0);
    Rgb inside = at(img, {270, 480, 0});
    EXPECT_GT(inside.r + inside.g + inside.b, 200);
}

TEST_F(HeadlessScene, ScreenLayersDrawTextOverTheCameras) {
    auto font = Font::defaultFont(64);
    auto text = font->render("Level 4", Color::white());
    ASSERT_TRUE(text);
    // The callback captures by reference and passes on a raw texture pointer, so text has to live
    // until the frame is drawn.
    RenderSystem::current().addScreenLayer(0, [&](ScreenDrawList& out) {
        // Rectangles are x, y, width and height, and later ones cover earlier ones, so the panel
        // has to be added before the text.
        out.addRect({20, 20, 500, 100}, Color::black());
        out.addRect({40, 40, static_cast<float>(text->width()), static_cast<float>(text->height())}, Color::white(),
                    text.get());
    });
    Image img = drawFrame();
    // Inside the black panel some pixels are white glyphs and the panel's edge stays black.
    int white = 0;
    for (int y = 40; y < 40 + text->height(); ++y)
        for (int x = 40; x < 40 + text->width(); ++x)
            if (at(img, {static_cast<float>(x), static_cast<float>(y), 0}).r > 200)
                ++white;
    EXPECT_GT(white, 200);
    EXPECT_EQ(at(img, {25, 25, 0}).g, 0);
}

TEST_F(HeadlessScene, KeepsTheFrameWithinAFewThousandTriangles) {
    drawFrame();
    const auto& stats = RenderSystem::current().lastFrameStats();
    EXPECT_EQ(stats.cameras, 1);
    // The lower bound catches a frame that drew next to nothing, the upper one a mesh that has
    // become far too fine.
    EXPECT_GT(stats.triangles, 30);
    EXPECT_LT(stats.triangles, 3000);
}

TEST(HeadlessDisplay, ResizingChangesTheScreenSizeTheCameraSees) {
    Engine engine;
    auto display = Display::create({.width = 100, .height = 200, .headless = true});
    display->attach(engine);
    test::FixtureScene scene(engine);
    EXPECT_EQ(scene.camera->pixelWidth(), 100);
    // The camera follows the new size at once, before another frame. The picture is read after a
    // frame has been drawn at that size.
    display->setSize(300, 400);
    EXPECT_EQ(scene.camera->pixelWidth(), 300);
    EXPECT_EQ(scene.camera->pixelHeight(), 400);
    engine.frame(1.0f / 60);
    EXPECT_EQ(display->readPixels().width, 300);
}

TEST(HeadlessDisplay, RejectsImpossibleSizes) {
    EXPECT_THROW(Display::create({.width = 0, .height = 960, .headless = true}), DisplayError);
    EXPECT_THROW(Display::create({.width = 540, .height = -3, .headless = true}), DisplayError);
}

TEST(HeadlessDisplay, RenderingACameraWithoutADisplayIsAClearError) {
    Engine engine;
    // No display is attached to this engine, so render() has nowhere to draw and must say so in an
    // exception.
    auto& cam = engine.createObject("Camera").addComponent<Camera>();
    try {
        cam.render();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no display"), std::string::npos);
    }
}

} // namespace
} // namespace jf
