#include "ui/SafeArea.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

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
        if (now != lastOrientation) {
            lastOrientation = now;
            lastScreenSize = size;
            lastSafeArea = Canvas::safeArea();
            applySafeArea();
        }
    }
    Rect area = Canvas::safeArea();
    if (differs(area, lastSafeArea)) {
        lastSafeArea = area;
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
    const Rect& area = lastSafeArea;
    p->setAnchorMin({area.x / pixels.width, area.y / pixels.height});
    p->setAnchorMax({(area.x + area.width) / pixels.width, (area.y + area.height) / pixels.height});
}

SafeArea::Orientation SafeArea::screenOrientation(Vec2 screenSize) {
    return screenSize.x > screenSize.y ? Orientation::Landscape : Orientation::Portrait;
}

bool SafeArea::differs(const Rect& a, const Rect& b) {
    return a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height;
}

void SafeArea::describe(ComponentBuilder<SafeArea>& b) {
    b.name("SafeArea");
}

} // namespace jf
