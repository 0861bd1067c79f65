/*
 * Fits a panel to the part of its canvas that lies inside the screen's safe area. awake() finds
 * the canvas and the panel and applies the area once; update() applies it again only when
 * something it remembers has changed. applySafeArea() works from `lastSafeArea`, so that field has
 * to be set before each call.
 */
#include "ui/SafeArea.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <stdexcept>

namespace jf {

namespace {

// Phones turn and report a new safe area with the turn; desktop windows only resize.
#if defined(__ANDROID__)
constexpr bool MOBILE_PLATFORM = true;
#else
constexpr bool MOBILE_PLATFORM = false;
#endif

} // namespace

void SafeArea::awake() {
    Canvas* c = getComponent<Canvas>();
    if (!c)
        throw std::runtime_error("SafeArea on '" + gameObject().name() + "' needs a Canvas on the same object");
    canvas = c;
    // Only direct children are searched, and the first one with the name wins. Without such a
    // child `panel_` stays empty and applySafeArea() does nothing.
    for (Transform* child : transform().children())
        if (child->gameObject().name() == PANEL_NAME) {
            panel_ = child->gameObject().getComponent<RectTransform>();
            break;
        }
    lastScreenSize = Canvas::screenSize();
    lastOrientation = screenOrientation(lastScreenSize);
    lastSafeArea = Canvas::safeArea();
    applySafeArea();
}

void SafeArea::update() {
    if (MOBILE_PLATFORM) {
        Vec2 size = Canvas::screenSize();
        Orientation now = screenOrientation(size);
        // A turn applies the area again even if its numbers stayed the same. On other platforms
        // the constant switches this block off and the comparison below does all the work.
        if (now != lastOrientation) {
            lastOrientation = now;
            lastScreenSize = size;
            lastSafeArea = Canvas::safeArea();
            applySafeArea();
        }
    }
    Rect area = Canvas::safeArea();
    Rect pixels = canvas ? canvas->pixelRect() : Rect{};
    // The canvas is compared as well because its rectangle can change while the safe area stays
    // put, and the anchors depend on both.
    if (differs(area, lastSafeArea) || differs(pixels, lastCanvasRect)) {
        lastSafeArea = area;
        lastCanvasRect = pixels;
        applySafeArea();
    }
}

RectTransform* SafeArea::panel() const {
    return panel_.get();
}

void SafeArea::applySafeArea() {
    RectTransform* p = panel_.get();
    Canvas* c = canvas.get();
    if (!p || !c)
        return;
    Rect pixels = c->pixelRect();
    // A screen of no size (no display yet) has no shares to give.
    if (pixels.width <= 0.0f || pixels.height <= 0.0f)
        return;
    // The canvas may cover only part of the screen (the play view); the safe area is in screen pixels.
    const Rect& area = lastSafeArea;
    // Turns a screen pixel into a share of the canvas: on a canvas from 0 to 1000, a safe area
    // from 50 to 950 gives anchors 0.05 and 0.95. On one starting at 200 and 600 wide, an edge at
    // 50 would be -0.25 and is held at 0, so the panel stays within the canvas.
    auto share = [](float v, float from, float length) { return std::clamp((v - from) / length, 0.0f, 1.0f); };
    p->setAnchorMin({share(area.x, pixels.x, pixels.width), share(area.y, pixels.y, pixels.height)});
    p->setAnchorMax({share(area.xMax(), pixels.x, pixels.width), share(area.yMax(), pixels.y, pixels.height)});
}

SafeArea::Orientation SafeArea::screenOrientation(Vec2 screenSize) {
    // A square screen counts as portrait.
    return screenSize.x > screenSize.y ? Orientation::Landscape : Orientation::Portrait;
}

// The comparison is exact, with no tolerance: both sides are stored readings, so even a small
// change moves the panel.
bool SafeArea::differs(const Rect& a, const Rect& b) {
    return a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height;
}

void SafeArea::describe(ComponentBuilder<SafeArea>& b) {
    b.name("SafeArea");
}

} // namespace jf
