#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace jf {

// A button: fires onClick when a press that began on it is released over it. onClick keeps the calls
// bound in the template (JSON "onClick": [{ "target": "", "component": "UIManager", "method":
// "handleAdvanceLevelClick" }]) apart from listeners added at run time; onClick.removeAllListeners()
// removes the run-time ones only. A click plays the object's "Click" SoundCue, when it has one.
class Button : public Selectable {
public:
    static void describe(ComponentBuilder<Button>& b);

    UiEvent<> onClick;

    // Fires onClick as a click would (when the button is active, enabled and interactable).
    void press();
    void onPointerClick(const PointerEvent& e) override;
};

} // namespace jf
