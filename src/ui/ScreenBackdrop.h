#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vec2.h"

namespace jf {

// On a screen's backdrop (a child of the screen's canvas): every edge anchored at the canvas's edge
// reaches on to the edge of the screen, so the backdrop paints the bars around the play view in
// the same colour as the view. Text and buttons stay inside the view; only a backdrop does this.
class ScreenBackdrop : public Component {
public:
    static void describe(ComponentBuilder<ScreenBackdrop>& b);

    void awake() override;
    void lateUpdate() override;

private:
    void reach();

    Vec2 baseOffsetMin, baseOffsetMax; // canvas units, as the template gave them
    bool based = false;
};

} // namespace jf
