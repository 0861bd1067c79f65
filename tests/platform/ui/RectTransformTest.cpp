/*
 * Checks how RectTransform turns anchors, pivot, offsets and sizes into rectangles on screen, and
 * how the canvas scale follows the window. Inputs are in canvas units and expected rectangles in
 * pixels, so most expected numbers are the unit values times the scale, which is 0.5 on a 540 x
 * 960 window. Tests build elements under the test scene's canvas, read their world corners through
 * screenRect() and compare them with expectRect(). Changes to a parent or to the window reach the
 * elements at the next layout pass or frame. The last test takes its elements from a template
 * instead.
 */
#include "UiTestScene.h"
#include "platform/content/Resources.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCodecs.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

// Used for pixels and for canvas units alike; it absorbs float rounding and nothing larger.
constexpr float EPS = 1e-3f;

void expectRect(Rect got, Rect want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, EPS) << what;
    EXPECT_NEAR(got.y, want.y, EPS) << what;
    EXPECT_NEAR(got.width, want.width, EPS) << what;
    EXPECT_NEAR(got.height, want.height, EPS) << what;
}

// Screen rectangle of an element from its world corners.
Rect screenRect(const RectTransform& rt) {
    // Corner 0 is the lower left and corner 2 the upper right. Two opposite corners describe the
    // rectangle fully only while the element is not rotated.
    auto c = rt.worldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// The anchors mark a box as fractions of the parent. The size of the element is the size of that
// box plus sizeDelta, and anchoredPosition shifts the pivot from the matching point of the box.
struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect screen; // expected, pixels on a 540 x 960 screen (canvas scale 0.5)
};
// Lets GoogleTest print the name of a case instead of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class RectTransformLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectTransformLayout, PlacesTheElementOnScreen) {
    const LayoutCase& c = GetParam();
    test::UiTestScene ui;
    GameObject& g = ui.engine.createObject("Element", &ui.canvas->transform());
    RectTransform& rt = g.addComponent<RectTransform>();
    rt.setAnchorMin(c.anchorMin);
    rt.setAnchorMax(c.anchorMax);
    rt.setPivot(c.pivot);
    rt.setSizeDelta(c.sizeDelta);
    rt.setAnchoredPosition(c.anchoredPosition);
    // No frame has run since the setters, so the corners must already be up to date when they are
    // read.
    expectRect(screenRect(rt), c.screen, c.name);
    // The pivot is the Transform's position, in pixels.
    Vec3 p = g.transform().position();
    // In the case with pivot (0, 1) the rectangle starts at (270, 430) and is 50 pixels high, so
    // the pivot is at (270, 480), the middle of the screen.
    EXPECT_NEAR(p.x, c.screen.x + c.pivot.x * c.screen.width, EPS) << c.name;
    EXPECT_NEAR(p.y, c.screen.y + c.pivot.y * c.screen.height, EPS) << c.name;
}

// Worked for the upper-right corner case: the pivot is at (1080 - 10, 1920 - 20) = (1070, 1900)
// units, the lower left corner is 100 and 50 units less, (970, 1850), and half of that is (485,
// 925). For the margin case, 1080 - 80 = 1000 units gives a width of 500 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectTransformLayout,
    ::testing::Values(
        // Canvas 1080 x 1920 units drawn at half size.
        LayoutCase{
            "centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {220, 455, 100, 50}},
        LayoutCase{"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
        LayoutCase{
            "stretch with a 40 unit margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80}, {20, 20, 500, 920}},
        LayoutCase{"top bar stretched across", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 900, 540, 60}},
        LayoutCase{
            "lower-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {5, 10, 50, 25}},
        LayoutCase{"upper-right corner, pivot at its corner",
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {-10, -20},
                   {100, 50},
                   {485, 925, 50, 25}},
        LayoutCase{"pivot off centre moves the rectangle",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 1},
                   {0, 0},
                   {200, 100},
                   {270, 430, 100, 50}}),
    [](const auto& p) {
        std::string n = p.param.name;
        // GoogleTest accepts letters, digits and underscores in these names, so the spaces, commas
        // and hyphens are replaced. The cast is needed because isalnum is undefined for negative
        // char values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(RectTransform, OffsetsAreTheCornersFromTheAnchorBox) {
    test::UiTestScene ui;
    GameObject& g = ui.engine.createObject("Bar", &ui.canvas->transform());
    RectTransform& rt = g.addComponent<RectTransform>();
    // The anchor box is the bottom edge of the canvas, 1080 units wide and without height. The
    // offsets take 100 units off each side, leaving 880, and put the edges at 50 and 150, leaving
    // a height of 100.
    rt.setStretch({0, 0}, {1, 0}, {100, 50}, {-100, 150});
    EXPECT_NEAR(rt.width(), 880, EPS);
    EXPECT_NEAR(rt.height(), 100, EPS);
    // Moving the right edge keeps the left one: the bar of a progress display shrinks from the right.
    rt.setOffsetMax({-100 - 440, 150});
    // The right edge is now at 1080 - 540 = 540 units and the left one still at 100.
    EXPECT_NEAR(rt.width(), 440, EPS);
    EXPECT_NEAR(rt.offsetMin().x, 100, EPS);
    EXPECT_NEAR(rt.offsetMin().y, 50, EPS);
    expectRect(screenRect(rt), {50, 25, 220, 50}, "after moving the right edge");
    // The same rule the other way round: the upper right corner stays where it was, so the height
    // grows from 100 to 150.
    rt.setOffsetMin({0, 0});
    EXPECT_NEAR(rt.offsetMax().x, -540, EPS);
    EXPECT_NEAR(rt.height(), 150, EPS);
}

TEST(RectTransform, NestedElementsLayOutInTheirParentsRectangle) {
    test::UiTestScene ui;
    GameObject& panel = ui.engine.createObject("Panel", &ui.canvas->transform());
    RectTransform& prt = panel.addComponent<RectTransform>();
    prt.setSizeDelta({400, 400});
    prt.setAnchoredPosition({-200, 0});
    GameObject& child = ui.engine.createObject("Child", &panel.transform());
    RectTransform& crt = child.addComponent<RectTransform>();
    // The anchors are fractions of the panel, not of the canvas: its right half and its lower
    // half. With offsets of zero the child fills exactly that quarter.
    crt.setStretch({0.5f, 0}, {1, 0.5f}, {0, 0}, {0, 0});
    // Panel: x 140..540 units from the canvas centre... on screen 70..270 by 380..580.
    expectRect(screenRect(crt), {170, 380, 100, 100}, "right-lower quarter of the panel");

    // Growing the parent moves and resizes the stretched child at the next layout pass.
    prt.setSizeDelta({800, 400});
    // The child itself was not touched, so a layout pass is needed before its corners show the new
    // size.
    ui.engine.service<UiSystem>().layout();
    expectRect(screenRect(crt), {170, 380, 200, 100}, "after the panel grew");
}

TEST(RectTransform, MovingTheTransformMovesTheAnchoredPosition) {
    test::UiTestScene ui;
    GameObject& g = ui.engine.createObject("Picture", &ui.canvas->transform());
    RectTransform& rt = g.addComponent<RectTransform>();
    // With both anchors at the lower left corner, anchoredPosition is counted from there and
    // compares directly with a screen position.
    rt.setAnchorMin({0, 0});
    rt.setAnchorMax({0, 0});
    rt.setAnchoredPosition({100, 100});
    // Screen-position code sets world positions in pixels.
    g.transform().setPosition({300, 400, 0});
    // Pixels are divided by the canvas scale: 300 / 0.5 = 600 and 400 / 0.5 = 800 units.
    EXPECT_NEAR(rt.anchoredPosition().x, 600, EPS);
    EXPECT_NEAR(rt.anchoredPosition().y, 800, EPS);
    // Layout places elements from their anchored position. If the move had not been carried over
    // to it, this frame would put the element back.
    ui.frame();
    EXPECT_NEAR(g.transform().position().x, 300, EPS) << "the layout pass keeps the move";
    EXPECT_NEAR(g.transform().position().y, 400, EPS);
}

// The expected scale is the number of pixels per canvas unit. The match value counts in the
// MatchWidthOrHeight mode: 0 follows the width.
struct ScaleCase {
    const char* name;
    int width, height;
    Canvas::MatchMode mode;
    float match;
    float scale;
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaling, ScalesTheReferenceResolutionToTheWindow) {
    const ScaleCase& c = GetParam();
    test::UiTestScene ui(c.width, c.height);
    ui.canvas->setMatchMode(c.mode);
    ui.canvas->setMatchWidthOrHeight(c.match);
    // The scale is read after a frame, so that the mode and match value just set have been
    // applied.
    ui.frame();
    EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-4f) << c.name;
    // The canvas spans the window whatever the scale.
    expectRect(screenRect(ui.canvas->rectTransform()), {0, 0, float(c.width), float(c.height)}, c.name);

    // A full-width bar 200 units high is as wide as the window and 200 x scale pixels high.
    GameObject& g = ui.engine.createObject("Bar", &ui.canvas->transform());
    RectTransform& rt = g.addComponent<RectTransform>();
    rt.setStretch({0, 1}, {1, 1}, {0, -200}, {0, 0});
    // The bar hangs from the top edge. In the square Expand case it is 200 x 0.5625 = 112.5 pixels
    // high and starts at 1080 - 112.5 = 967.5.
    expectRect(screenRect(rt), {0, c.height - 200 * c.scale, float(c.width), 200 * c.scale}, c.name);
}

// The reference is 1080 x 1920. For a 1080 x 1080 window the ratios are 1 by width and 0.5625 by
// height: Expand takes the smaller and Shrink the larger. Matching halfway gives the geometric
// mean, the square root of 0.5625, which is 0.75; a plain average would be 0.78125.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasScaling,
    ::testing::Values(ScaleCase{"portrait_half_size", 540, 960, Canvas::MatchMode::Expand, 0, 0.5f},
                      ScaleCase{"square_window_fits_by_height", 1080, 1080, Canvas::MatchMode::Expand, 0, 0.5625f},
                      ScaleCase{"tall_phone_fits_by_width", 720, 1600, Canvas::MatchMode::Expand, 0, 0.6666667f},
                      ScaleCase{"match_width", 1080, 1080, Canvas::MatchMode::MatchWidthOrHeight, 0, 1.0f},
                      ScaleCase{"match_halfway", 1080, 1080, Canvas::MatchMode::MatchWidthOrHeight, 0.5f, 0.75f},
                      ScaleCase{"shrink_covers", 1080, 1080, Canvas::MatchMode::Shrink, 0, 1.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Canvas, FollowsAWindowResize) {
    test::UiTestScene ui(540, 960);
    GameObject& g = ui.engine.createObject("Corner", &ui.canvas->transform());
    RectTransform& rt = g.addComponent<RectTransform>();
    rt.setAnchorMin({1, 1});
    rt.setAnchorMax({1, 1});
    rt.setPivot({1, 1});
    rt.setSizeDelta({100, 100});
    ui.frame();
    expectRect(screenRect(rt), {490, 910, 50, 50}, "540 x 960");
    // Doubling both sides doubles the scale to 1, so the 100 unit square grows from 50 to 100
    // pixels and stays in the corner. Its anchored position is still 0, as the anchors alone carry
    // it along.
    ui.engine.service<RenderSystem>().setScreenSize(1080, 1920);
    ui.frame();
    expectRect(screenRect(rt), {980, 1820, 100, 100}, "1080 x 1920");
    EXPECT_NEAR(rt.anchoredPosition().x, 0, EPS);
}

} // namespace
} // namespace jf

namespace jf {
namespace {

// The component types are registered before the template is instantiated, and the engine is
// created with the fixtures directory before the template is loaded. The screen size is set by
// hand because no display is attached.
TEST(RectTransformTemplate, OffsetsApplyWithTheTemplatesAnchorsAndPivotWhateverTheFieldOrder) {
    registerRenderComponents();
    registerUiComponents();
    Engine engine{EngineConfig{test::fixturesDir(), test::fixturesDir()}};
    engine.service<RenderSystem>().setScreenSize(540, 960);
    auto tmpl = Resources::load("ui/Layout");
    ASSERT_TRUE(tmpl);
    GameObject& screen = instantiate(*tmpl);
    // Runs layout once, so the corners read below belong to the finished screen.
    engine.frame(1.0f / 60);

    auto* area = screen.transform().find("SafeArea")->gameObject().getComponent<RectTransform>();
    ASSERT_NE(area, nullptr);
    EXPECT_NEAR(area->offsetMin().x, 40, EPS);
    EXPECT_NEAR(area->offsetMin().y, 100, EPS);
    EXPECT_NEAR(area->offsetMax().x, -40, EPS);
    EXPECT_NEAR(area->offsetMax().y, -60, EPS);
    // Half of 40 and 100 units gives the corner (20, 50). The size is 1080 - 80 = 1000 by 1920 -
    // 160 = 1760 units, or 500 x 880 pixels.
    expectRect(screenRect(*area), {20, 50, 500, 880}, "safe area panel");

    GameObject& picture = screen.transform().find("SafeArea/Picture")->gameObject();
    // The panel's right edge is at 520 pixels and its bottom at 50, so the picture keeps 10 pixels
    // from both.
    expectRect(screenRect(*picture.getComponent<RectTransform>()), {410, 60, 100, 100}, "picture in the corner");
    auto* image = picture.getComponent<UiImage>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite(), nullptr) << "emoji sprite loaded";
    EXPECT_FALSE(image->raycastTarget());
    // Compares the sprites themselves and not their content, so a second load of the same text has
    // to return the one already in use.
    EXPECT_EQ(image->sprite(), loadSprite("emoji:1F600")) << "the same text gives the same sprite";

    // The text got a RectTransform of its own (default size, centred in the panel).
    auto* title = screen.transform().find("SafeArea/Title")->gameObject().getComponent<Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->alignment(), Text::Alignment::UpperLeft);
    EXPECT_NE(title->gameObject().getComponent<RectTransform>(), nullptr);
}

} // namespace
} // namespace jf
