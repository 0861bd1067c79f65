/*
 * Pushes touch and mouse events at a canvas full of overlapping elements and checks which button
 * is clicked. button() places an image with a Button on it and has its name added to clicks, so
 * the list shows both the winner and the number of clicks. Positions are written in canvas units
 * from the centre and turned into screen pixels by pixel(). Events wait in the engine's input
 * until a frame runs, so the number of frames between press and release is part of what a test
 * says.
 */
#include "UiTestScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

// Screen 540 x 960, canvas scale 0.5: canvas point (x, y) from the centre is pixel (270 + x/2, 480 + y/2).
Vec2 pixel(Vec2 fromCentre) {
    // For example, (-150, 0) becomes (195, 480).
    return {270 + fromCentre.x * 0.5f, 480 + fromCentre.y * 0.5f};
}

class PointerDispatch : public ::testing::Test {
protected:
    Button& button(const std::string& name, Vec2 centre, Vec2 size, Transform* parent = nullptr) {
        // The image gives the button an area that can be hit; the Button sits on the same object.
        GameObject& g = ui.add<UiImage>(name, centre, size, parent).gameObject();
        Button& b = g.addComponent<Button>();
        // The name is copied into the listener, because the parameter is a reference that may be
        // gone when a click comes.
        b.onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }

    // Queues the event and does no more; the caller must run a frame for it to be handled.
    void touch(InputEvent::Kind kind, Vec2 at, int finger = 0) { ui.engine.input().push({kind, finger, at, {}}); }
    void mouse(InputEvent::Kind kind, Vec2 at) { ui.engine.input().push({kind, 0, at, {}}); }
    // The press and the release are handled in different frames, as with an ordinary slow tap.
    void tap(Vec2 at) {
        touch(InputEvent::Kind::TouchDown, at);
        ui.frame();
        touch(InputEvent::Kind::TouchUp, at);
        ui.frame();
    }

    test::UiTestScene ui;
    std::vector<std::string> clicks;
};

TEST_F(PointerDispatch, TheLaterSiblingIsOnTopAndTakesThePress) {
    button("Under", {0, 0}, {400, 400});
    button("Over", {100, 0}, {400, 400});
    // Under covers x from -200 to 200 and Over from -100 to 300, so x = -150 and x = 250 each
    // belong to one button and x = 50 to both.
    tap(pixel({-150, 0})); // only the lower one
    tap(pixel({50, 0}));   // both: the later sibling wins
    tap(pixel({250, 0}));  // only the upper one
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under", "Over", "Over"}));
}

TEST_F(PointerDispatch, AChildIsDrawnOverItsParentAndTakesThePress) {
    Button& parent = button("Parent", {0, 0}, {600, 600});
    button("Child", {0, 0}, {200, 200}, &parent.transform());
    tap(pixel({0, 0}));
    // The child reaches 100 units from the centre and the parent 300, so this point is on the
    // parent alone.
    tap(pixel({250, 250}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Child", "Parent"}));
}

TEST_F(PointerDispatch, AButtonUnderAnotherGraphicDoesNotFire) {
    button("Hidden", {0, 0}, {400, 400});
    // The cover fills the whole canvas and has no Button. It still takes the press, so a graphic
    // need not be clickable to block what is under it.
    UiImage& cover = ui.add<UiImage>("Cover", {0, 0}, {1080, 1920});
    tap(pixel({0, 0}));
    EXPECT_TRUE(clicks.empty());
    // A graphic that is not a pointer target lets the press through.
    cover.setRaycastTarget(false);
    tap(pixel({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Hidden"}));
}

TEST_F(PointerDispatch, ALabelInsideAButtonPressesTheButton) {
    Button& b = button("Start", {0, 0}, {400, 200});
    // The label covers the whole button and is drawn over it, so the press lands on the text and
    // has to be passed up to the Button on its parent.
    ui.add<Text>("Label", {0, 0}, {400, 200}, &b.transform()).setText("Start");
    tap(pixel({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Start"}));
}

TEST_F(PointerDispatch, AReleaseOutsideThePressedButtonDoesNotClick) {
    Button& b = button("A", {-300, 0}, {300, 300});
    button("B", {300, 0}, {300, 300});
    // The finger goes down on A, which ends at x = -150, and comes up on B, which starts at x =
    // 150. Neither may click, as a click needs press and release on the same button.
    touch(InputEvent::Kind::TouchDown, pixel({-300, 0}));
    ui.frame();
    EXPECT_TRUE(b.isPressed());
    touch(InputEvent::Kind::TouchMove, pixel({300, 0}));
    ui.frame();
    touch(InputEvent::Kind::TouchUp, pixel({300, 0}));
    ui.frame();
    EXPECT_FALSE(b.isPressed());
    // Pressed on empty canvas, released over a button: no click either.
    touch(InputEvent::Kind::TouchDown, pixel({0, 700}));
    ui.frame();
    touch(InputEvent::Kind::TouchUp, pixel({300, 0}));
    ui.frame();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointerDispatch, AButtonFiresOnReleaseNotOnPress) {
    button("A", {0, 0}, {300, 300});
    touch(InputEvent::Kind::TouchDown, pixel({0, 0}));
    ui.frame();
    EXPECT_TRUE(clicks.empty());
    // The finger moves but stays within the button's 150 units on either side, so the press is
    // kept.
    touch(InputEvent::Kind::TouchMove, pixel({50, 50})); // still over it
    ui.frame();
    touch(InputEvent::Kind::TouchUp, pixel({50, 50}));
    ui.frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

TEST_F(PointerDispatch, ACanvasWithAHigherSortingOrderIsOnTop) {
    GameObject& overlay = ui.engine.createObject("Overlay");
    Canvas& top = overlay.addComponent<Canvas>();
    // The order decides between canvases before the order of creation does. With 5 the overlay
    // wins although the button on the main canvas was added later; with -1 it falls behind the
    // main canvas.
    top.setSortingOrder(5);
    button("OnOverlay", {0, 0}, {300, 300}, &overlay.transform());
    button("OnMain", {0, 0}, {300, 300});
    tap(pixel({0, 0}));
    top.setSortingOrder(-1);
    tap(pixel({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnOverlay", "OnMain"}));
}

TEST_F(PointerDispatch, InactiveObjectsTakeNoPress) {
    Button& over = button("Over", {0, 0}, {300, 300});
    button("Under", {0, 0}, {200, 200}, nullptr);
    // Without this move Under would win simply by being the later sibling, and the test would not
    // show that the inactive button is skipped.
    over.transform().setSiblingIndex(1); // on top
    over.gameObject().setActive(false);
    tap(pixel({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under"}));
}

TEST_F(PointerDispatch, TheMouseClicksWhenNoFingerIsDown) {
    button("A", {0, 0}, {300, 300});
    mouse(InputEvent::Kind::MouseDown, pixel({0, 0}));
    ui.frame();
    mouse(InputEvent::Kind::MouseUp, pixel({0, 0}));
    ui.frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

// The first two flags choose which copies the input makes by itself, and the last two choose which
// events the test sends.
struct StreamCase {
    const char* name;
    bool mouseFromTouches;
    bool touchesFromMouse;
    bool sendTouch, sendMouse;
};
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

class OnePhysicalPress : public PointerDispatch, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(OnePhysicalPress, ClicksOnceWhateverTheInputCopies) {
    const StreamCase& c = GetParam();
    // The flags are set before any event is pushed, so they hold for the whole press.
    ui.engine.input().simulateMouseWithTouches = c.mouseFromTouches;
    ui.engine.input().simulateTouchesWithMouse = c.touchesFromMouse;
    button("A", {0, 0}, {300, 300});
    Vec2 at = pixel({0, 0});
    if (c.sendTouch)
        touch(InputEvent::Kind::TouchDown, at);
    if (c.sendMouse)
        mouse(InputEvent::Kind::MouseDown, at);
    ui.frame();
    if (c.sendTouch)
        touch(InputEvent::Kind::TouchUp, at);
    if (c.sendMouse)
        mouse(InputEvent::Kind::MouseUp, at);
    ui.frame();
    // A further frame gives a second click from a copied event the chance to appear before the
    // clicks are counted.
    ui.frame();
    EXPECT_EQ(clicks.size(), 1u) << c.name;
}

// In the third case both copies are switched off but both kinds of event are sent, as when a
// platform reports a finger as a mouse too. That must also count as one press.
INSTANTIATE_TEST_SUITE_P(Cases, OnePhysicalPress,
                         ::testing::Values(StreamCase{"touch_with_mouse_derived", true, false, true, false},
                                           StreamCase{"mouse_with_touch_derived", false, true, false, true},
                                           StreamCase{"touch_and_its_mouse_copy", false, false, true, true},
                                           StreamCase{"tap_within_one_frame", false, false, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PointerDispatch, ATapShorterThanAFrameStillClicks) {
    button("A", {0, 0}, {300, 300});
    touch(InputEvent::Kind::TouchDown, pixel({0, 0}));
    // Both events are waiting when the single frame runs. By its end no finger is down, so the
    // click has to come from the events and not from the final state.
    touch(InputEvent::Kind::TouchUp, pixel({0, 0}));
    ui.frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

TEST_F(PointerDispatch, AHitFollowsTheTransformsScaleAndPosition) {
    Button& b = button("A", {0, 0}, {200, 200});
    b.transform().setLocalScale({2, 2, 1});
    b.transform().setPosition({100, 100, 0}); // pixels
    // Runs a frame after the direct changes to the transform, so the lookup is made on a scene
    // that has been through layout.
    ui.frame();
    UiSystem& sys = ui.engine.service<UiSystem>();
    // With its centre at x = 100 the button covers 0 to 200 pixels, so 195 hits and 205 misses.
    EXPECT_EQ(sys.selectableAt({100 + 95, 100}), &b) << "200 units x scale 2 x canvas 0.5 = 200 pixels wide";
    EXPECT_EQ(sys.selectableAt({100 + 105, 100}), nullptr);
}

} // namespace
} // namespace jf
