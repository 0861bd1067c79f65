/*
 * Stretches a backdrop past its canvas's pixel rectangle to the screen's edges. Both hooks run the
 * same routine, which saves the template's offsets once and derives fresh ones from them, so a
 * changed screen or canvas area is picked up on the next late update.
 */
#include "ui/ScreenBackdrop.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace jf {

void ScreenBackdrop::awake() {
    reach();
}

void ScreenBackdrop::lateUpdate() {
    reach();
}

void ScreenBackdrop::reach() {
    auto* rt = getComponent<RectTransform>();
    GameObject* parent = gameObject().parentObject();
    Canvas* canvas = parent ? parent->getComponent<Canvas>() : nullptr;
    if (!rt || !canvas || !canvas->isRootCanvas())
        return;
    // Saved once, before the first write: extending the current offsets instead would push the
    // edges further out every frame.
    if (!based) {
        baseOffsetMin = rt->offsetMin();
        baseOffsetMax = rt->offsetMax();
        based = true;
    }
    Rect area = canvas->pixelRect();
    Vec2 screen = Canvas::screenSize();
    float f = canvas->scaleFactor();
    if (f <= 0.0f)
        return;
    Vec2 lo = baseOffsetMin, hi = baseOffsetMax;
    // Gaps are in screen pixels, offsets in canvas units, hence the division: 200 pixels left of
    // the area at scale 2 lower lo.x by 100. An edge anchored further in keeps its template
    // offset.
    if (rt->anchorMin().x <= 0.0f)
        lo.x -= area.x / f;
    if (rt->anchorMin().y <= 0.0f)
        lo.y -= area.y / f;
    if (rt->anchorMax().x >= 1.0f)
        hi.x += (screen.x - area.xMax()) / f;
    if (rt->anchorMax().y >= 1.0f)
        hi.y += (screen.y - area.yMax()) / f;
    if (rt->offsetMin() != lo)
        rt->setOffsetMin(lo);
    if (rt->offsetMax() != hi)
        rt->setOffsetMax(hi);
}

void ScreenBackdrop::describe(ComponentBuilder<ScreenBackdrop>& b) {
    b.name("ScreenBackdrop");
}

} // namespace jf
