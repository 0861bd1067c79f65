#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"

namespace jf {

void Button::press() {
    if (!isActiveAndEnabled() || !interactable())
        return;
    onClick.invoke();
}

void Button::onPointerClick(const PointerEvent&) {
    press();
}

} // namespace jf
