#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvent.h"

namespace jf {

// Base of UI elements that take the pointer (buttons, input fields). A press reaches the selectable
// on the object of the top-most graphic under the pointer, or on its nearest ancestor (so a label
// inside a button presses the button). While pressed, the target graphic (the first graphic on the
// object unless set) is drawn tinted by pressedColor.
class Selectable : public Component {
public:
    static void describe(ComponentBuilder<Selectable>& b);

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g) { targetGraphic_ = Ref<Graphic>(g); }
    Color pressedColor() const { return pressedColor_; }
    void setPressedColor(Color c) { pressedColor_ = c; }
    bool isPressed() const { return pressed_; }

    // Called by the UI's pointer dispatch.
    virtual void onPointerDown(const PointerEvent& e);
    virtual void onPointerUp(const PointerEvent& e);
    // Released over the same selectable it was pressed on.
    virtual void onPointerClick(const PointerEvent& e) { (void)e; }

    void onDisable() override;

private:
    void setPressed(bool pressed);
    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1.0f};
    bool pressed_ = false;
};

} // namespace jf
