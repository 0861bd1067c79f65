/*
 * Shows a pointer press as a tint on the target graphic. Pointer-down, pointer-up and disabling
 * all go through setPressed, which stores the flag and then recolours the graphic.
 */
#include "platform/ui/Selectable.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

namespace jf {

Graphic* Selectable::targetGraphic() const {
    if (targetGraphic_)
        return targetGraphic_.get();
    return getComponent<Graphic>();
}

void Selectable::setPressed(bool pressed) {
    pressed_ = pressed;
    if (Graphic* g = targetGraphic())
        g->setTint(pressed ? pressedColor_ : Color::white());
}

void Selectable::onPointerDown(const PointerEvent&) {
    if (interactable_)
        setPressed(true);
}

// Tests pressed_ and not interactable_, so a press still ends when the element was made
// non-interactable meanwhile.
void Selectable::onPointerUp(const PointerEvent&) {
    if (pressed_)
        setPressed(false);
}

// Ends a press in progress, so the element does not stay flagged and tinted.
void Selectable::onDisable() {
    if (pressed_)
        setPressed(false);
}

void Selectable::describe(ComponentBuilder<Selectable>& b) {
    b.baseName("Selectable")
        .field("interactable", &Selectable::interactable_)
        .field("pressedColor", &Selectable::pressedColor_)
        .field("targetGraphic", &Selectable::targetGraphic_);
}

} // namespace jf
