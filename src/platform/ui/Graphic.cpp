/*
 * Gives drawn elements what they share: a RectTransform on their object, a final colour mixed from
 * colour and tint, and a pointer test against the rectangle.
 */
#include "platform/ui/Graphic.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace jf {

void Graphic::awake() {
    if (!getComponent<RectTransform>())
        gameObject().addComponent<RectTransform>();
}

Color Graphic::drawColor() const {
    return color_ * tint_;
}

// Adds the component on demand too, so the reference holds before awake() has run; a const call
// may therefore change the object.
RectTransform& Graphic::rectTransform() const {
    RectTransform* rt = getComponent<RectTransform>();
    if (!rt)
        rt = &gameObject().addComponent<RectTransform>();
    return *rt;
}

Canvas* Graphic::canvas() const {
    return gameObject().getComponentInParent<Canvas>();
}

bool Graphic::hit(Vec2 screen) const {
    return rectTransform().containsScreenPoint(screen);
}

void Graphic::describe(ComponentBuilder<Graphic>& b) {
    b.baseName("Graphic").field("color", &Graphic::color_).field("raycastTarget", &Graphic::raycastTarget_);
}

} // namespace jf
