#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"

namespace jf {

class Canvas;
class RectTransform;
class ScreenDrawList;

// Something a canvas draws inside its element's rectangle (images, texts). The drawn colour is
// color() times the tint a selectable sets while pressed; alpha fades go through color().a.
// A graphic with raycastTarget receives the pointer: a press goes to the top-most such graphic
// under it, also when it is fully transparent (a fading screen stays clickable).
class Graphic : public Component {
public:
    static void describe(ComponentBuilder<Graphic>& b);

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void setAlpha(float a) { color_.a = a; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    // Multiplied into the drawn colour, not into color() (set by buttons while pressed).
    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }
    Color drawColor() const;

    // The element's RectTransform; one is added on awake when the object has none.
    RectTransform& rectTransform() const;
    Canvas* canvas() const;

    // Adds this graphic's triangles in screen pixels (origin bottom-left).
    virtual void draw(ScreenDrawList& out) = 0;
    // Whether a screen point (pixels) hits this graphic; by default anywhere inside its rectangle.
    virtual bool hit(Vec2 screen) const;

    void awake() override;

private:
    Color color_{1, 1, 1, 1};
    Color tint_{1, 1, 1, 1};
    bool raycastTarget_ = true;
};

} // namespace jf
