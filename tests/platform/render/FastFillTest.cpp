// The fast drawing paths (rectangles as filled rows or texture copies, opaque triangles written
// without blending, what a full-view rectangle covers left out) must draw the same picture as
// blended triangles: every case draws one frame both ways and compares every pixel.
#include "FixtureScene.h"
#include "platform/core/Engine.h"
#include "platform/render/Display.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

// Counts a pixel once however many of its channels differ. The size checks do not stop the
// function, so the loop is bounded by both images and cannot read past the shorter one.
int differingPixels(const Image& a, const Image& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    int n = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2])
            ++n;
    return n;
}

class FastFill : public ::testing::Test {
protected:
    // The display is attached to the engine before the scene is built, and headless mode lets the
    // test draw without a window.
    void SetUp() override {
        display = Display::create({.width = 540, .height = 960, .headless = true});
        display->attach(engine);
        scene = std::make_unique<test::FixtureScene>(engine);
    }
    // Runs after a failed test too, so switching the fast paths off cannot leak out of this test.
    void TearDown() override { RenderSystem::current().setFastFill(true); }

    // The figures are fetched right after the frame is drawn, so they belong to the same frame as
    // the pixels returned.
    Image draw(bool fast) {
        RenderSystem& render = RenderSystem::current();
        render.setFastFill(fast);
        render.renderFrame();
        stats = render.lastFrameStats();
        return display->readPixels();
    }
    // Draws both ways; returns how many pixels differ. `stats` holds the fast frame's figures.
    int compare() {
        // The plain frame comes first so that the fast one is also what the display still holds
        // afterwards, for tests that read pixels again.
        Image old = draw(false);
        Image fast = draw(true);
        return differingPixels(old, fast);
    }

    // Members are destroyed in reverse order, so the scene and the display go before the engine
    // they were built on.
    Engine engine;
    std::unique_ptr<Display> display;
    std::unique_ptr<test::FixtureScene> scene;
    RenderSystem::Stats stats;
};

struct ViewCase {
    const char* name;
    Rect viewport; // normalised camera rectangle
};

class FastFillViews : public FastFill, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(FastFillViews, TheSceneLooksTheSameAndItsBackgroundIsOneRectangle) {
    scene->camera->setRect(GetParam().viewport);
    EXPECT_EQ(compare(), 0);
    EXPECT_EQ(stats.boxes, 1); // the gradient quad behind everything
    // The box and the disc cannot be filled as upright rectangles, so a good number of triangles
    // must remain. This shows that the comparison covers both ways of drawing.
    EXPECT_GT(stats.triangles, 10);
}

INSTANTIATE_TEST_SUITE_P(Viewports, FastFillViews,
                         ::testing::Values(ViewCase{"WholeScreen", {0, 0, 1, 1}},
                                           ViewCase{"MiddleBand", {0, 0.25f, 1, 0.5f}},
                                           ViewCase{"RightHalfRaised", {0.5f, 0.1f, 0.5f, 0.7f}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FastFill, AnOpaqueRectangleOverTheWholeViewLeavesOutWhatIsBehindIt) {
    GameObject& cover = engine.createObject("Cover");
    cover.transform().setPosition({0, 0, -5}); // between the camera and the box
    // The cover is 5 in front of the camera, where about 2.9 is visible above and below the
    // centre. A scale of 20 therefore reaches far past the edges of the view.
    cover.transform().setLocalScale({20, 20, 1});
    auto& filter = cover.addComponent<MeshFilter>();
    filter.sharedMesh = Mesh::builtin("quad");
    const Color green{0.2f, 0.7f, 0.3f, 1.0f};
    cover.addComponent<MeshRenderer>().sharedMaterial = std::make_shared<Material>(green);

    EXPECT_EQ(compare(), 0);
    EXPECT_EQ(stats.hidden, 3); // background, box and disc
    // The cover itself is drawn as a rectangle and all else is left out, so no triangle is drawn.
    EXPECT_EQ(stats.triangles, 0);
    Image img = display->readPixels();
    // Two frames that were wrong in the same way would still compare equal, so one pixel in the
    // middle is checked against the cover's own colour.
    EXPECT_EQ(img.pixel(270, 480)[1], Color::toByte(green.g));
}

class FastFillSquares : public FastFill, public ::testing::WithParamInterface<Color> {};

TEST_P(FastFillSquares, AViewOnlyPartlyCoveredKeepsWhatShowsAroundTheRectangle) {
    GameObject& square = engine.createObject("Square");
    square.transform().setPosition({0.3f, 0.1f, -5});
    // At distance 5 the view is about 3.2 wide and 5.8 high, so the square leaves a border on all
    // four sides.
    square.transform().setLocalScale({2.3f, 1.7f, 1}); // a small rectangle near the middle
    square.addComponent<MeshFilter>().sharedMesh = Mesh::builtin("quad");
    auto material = std::make_shared<Material>(GetParam());
    // A colour with alpha below 1 is drawn in Fade mode so that it blends with the scene. The
    // opaque case keeps the default mode.
    if (GetParam().a < 1.0f)
        material->setRenderMode(RenderMode::Fade);
    square.addComponent<MeshRenderer>().sharedMaterial = material;

    EXPECT_EQ(compare(), 0);
    // A rectangle that covers only part of the view must not cause the things behind it to be left
    // out, even when it is opaque.
    EXPECT_EQ(stats.hidden, 0);
    // One is the background and the other is the square.
    EXPECT_EQ(stats.boxes, 2);
}

INSTANTIATE_TEST_SUITE_P(OpaqueAndTranslucent, FastFillSquares,
                         ::testing::Values(Color::white(), Color{0.2f, 0.9f, 0.4f, 0.45f}));

// What a screen layer adds: a list of triangles, drawn over the scene.
struct LayerCase {
    const char* name;
    std::vector<ScreenVertex> vertices;
    // Each group of three picks the corners of one triangle from vertices.
    std::vector<int> indices;
    int boxes;  // rectangles the fast path should find
    int hidden; // triangles it should leave out
};

ScreenVertex v(float x, float y, Color c) {
    return ScreenDrawList::vertex({x, y}, c);
}

// Goes round from the top left to the top right, bottom right and bottom left, with y pointing up.
// Both ends of an edge get the same colour, so the colour changes only from top to bottom.
std::vector<ScreenVertex> corners(Rect r, Color top, Color bottom) {
    return {v(r.xMin(), r.yMax(), top), v(r.xMax(), r.yMax(), top), v(r.xMax(), r.yMin(), bottom),
            v(r.xMin(), r.yMin(), bottom)};
}

const Color RED{0.9f, 0.1f, 0.1f, 1.0f};
const Color BLUE{0.1f, 0.2f, 0.9f, 1.0f};
const Color HAZE{1.0f, 1.0f, 1.0f, 0.6f};
// Alpha is 0, but the colour still matters in a gradient: halfway between HAZE and CLEAR the alpha
// is 0.3 and the colour is a mix of the two.
const Color CLEAR{0.0f, 0.8f, 0.9f, 0.0f};
// Splits the rectangle along the diagonal from corner 0 to corner 2.
const std::vector<int> QUAD{0, 1, 2, 0, 2, 3};

class FastFillLayers : public FastFill, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(FastFillLayers, DrawTheSamePixelsAsTheirTriangles) {
    const LayerCase& c = GetParam();
    // The layer is asked for its triangles in both the plain and the fast frame, so it must add
    // the same list each time. The captured reference stays good because the parameter outlives
    // the test body.
    RenderSystem::current().addScreenLayer(0, [&](ScreenDrawList& out) { out.add(c.vertices, c.indices); });
    // The scene's gradient background is found as a rectangle as well and is counted with those of
    // the layer.
    const int sceneBoxes = 1;
    EXPECT_EQ(compare(), 0);
    EXPECT_EQ(stats.boxes, sceneBoxes + c.boxes);
    EXPECT_EQ(stats.hidden, c.hidden);
}

// A box needs upright edges, two triangles that together fill it, and a colour that is constant
// along each row. Either diagonal will do, and so will six separate vertices.
// TwoTrianglesOverTheSameHalf fails because both triangles stand on the top edge and leave part of
// the bottom open. ShadedLeftToRight changes colour along a row, and TurnedSquare has slanted
// edges. OpaqueGradient fills the screen yet expects 0 hidden, so a layer does not cause the scene
// below it to be left out.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FastFillLayers,
    ::testing::Values(
        LayerCase{"OpaquePanelOnFractionalEdges", corners({20.3f, 40.7f, 300.45f, 200.5f}, RED, RED), QUAD, 1, 0},
        LayerCase{"OpaqueGradient", corners({0, 0, 540, 960}, RED, BLUE), QUAD, 1, 0},
        LayerCase{"TranslucentPanel", corners({30.6f, 120.2f, 400.7f, 300.3f}, HAZE, HAZE), QUAD, 1, 0},
        LayerCase{"TranslucentPanelOfSixVertices",
                  {v(30.6f, 420.2f, HAZE), v(400.7f, 420.2f, HAZE), v(400.7f, 120.3f, HAZE), v(30.6f, 420.2f, HAZE),
                   v(400.7f, 120.3f, HAZE), v(30.6f, 120.3f, HAZE)},
                  {0, 1, 2, 3, 4, 5},
                  1,
                  0},
        LayerCase{"TranslucentGradientFadingOut", corners({10, 100, 520, 700}, HAZE, CLEAR), QUAD, 1, 0},
        LayerCase{"PartlyOffScreen", corners({-100.5f, 800.2f, 300, 400}, BLUE, RED), QUAD, 1, 0},
        LayerCase{"SplitAlongTheOtherDiagonal", corners({50, 50, 200, 100}, RED, BLUE), {0, 1, 3, 1, 2, 3}, 1, 0},
        LayerCase{"TwoTrianglesOverTheSameHalf", corners({50, 50, 200, 100}, RED, RED), {0, 1, 2, 0, 1, 3}, 0, 0},
        LayerCase{
            "ShadedLeftToRight", {v(60, 500, RED), v(400, 500, BLUE), v(400, 300, BLUE), v(60, 300, RED)}, QUAD, 0, 0},
        LayerCase{"TurnedSquare", {v(270, 600, RED), v(370, 500, RED), v(270, 400, RED), v(170, 500, RED)}, QUAD, 0, 0},
        LayerCase{
            "FullyTransparentTriangle", {v(10, 10, CLEAR), v(300, 600, CLEAR), v(500, 20, CLEAR)}, {0, 1, 2}, 0, 1}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace jf
