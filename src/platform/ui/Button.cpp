#include "platform/ui/Button.h"

#include "platform/audio/SoundCue.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiCodecs.h"

namespace jf {

void Button::press() {
    if (!isActiveAndEnabled() || !interactable())
        return;
    // Before the listeners: a click often closes the screen the button is on.
    SoundCue::playOn(gameObject(), "Click");
    onClick.invoke();
}

void Button::onPointerClick(const PointerEvent&) {
    press();
}

void Button::describe(ComponentBuilder<Button>& b) {
    b.name("Button").inherits<Selectable>().field("onClick", &Button::onClick).method("press", &Button::press);
}

} // namespace jf
