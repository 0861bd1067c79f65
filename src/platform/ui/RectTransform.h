#pragma once

#include "platform/core/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <array>
#include <optional>

namespace jf {

class Canvas;

// The rectangle of a UI element, beside its object's Transform. The RectTransform owns the local x and
// y of that Transform: local (x, y) is the element's pivot in the parent's rectangle, in the parent's
// local units, measured from the parent's pivot. Local z, rotation and scale stay the Transform's
// and apply to the drawn rectangle as to anything else.
//
// Layout, in the parent's local units (parent rectangle P):
//   anchor box   = from P.min + anchorMin * P.size to P.min + anchorMax * P.size
//   size         = anchor box size + sizeDelta
//   pivot place  = anchor box min + anchor box size * pivot + anchoredPosition  (= local x, y)
//   offsetMin    = lower-left corner of the element - anchor box min  = anchoredPosition - sizeDelta * pivot
//   offsetMax    = upper-right corner - anchor box max                = anchoredPosition + sizeDelta * (1 - pivot)
// Equal anchors place a fixed-size element; anchors (0,0)-(1,1) with zero offsets stretch it over
// the parent.
//
// Moving the Transform directly (transform().setPosition in pixels, a position tween) moves the
// element: anchoredPosition follows the move. When the parent's rectangle changes size (a window
// resize), anchoredPosition is kept and the Transform is placed anew at the next layout pass (every
// frame, before pointer dispatch and drawing) or by applyLayout().
//
// An element whose parent has no RectTransform lays out against an empty rectangle at its parent's
// origin. The RectTransform of a root canvas is driven by the canvas (the whole screen).
class RectTransform : public Component {
public:
    static void describe(ComponentBuilder<RectTransform>& b);

    Vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vec2 v);
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vec2 v);
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 v);
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 v);
    Vec2 pivot() const { return pivot_; }
    // Keeps the anchored position, so the rectangle moves around the new pivot point.
    void setPivot(Vec2 v);
    Vec2 offsetMin() const;
    // Moves the lower-left corner only (the upper-right corner stays).
    void setOffsetMin(Vec2 v);
    Vec2 offsetMax() const;
    // Moves the upper-right corner only (the lower-left corner stays).
    void setOffsetMax(Vec2 v);
    // Anchors and offsets in one go, e.g. a full stretch: setStretch({0,0}, {1,1}, {0,0}, {0,0}).
    void setStretch(Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax);

    // The element's rectangle in its own local units, relative to its pivot: (-pivot * size, size).
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    // The parent's RectTransform, or none.
    RectTransform* parentRectTransform() const;
    // The nearest canvas at or above this element, or none.
    Canvas* canvas() const;

    // Corners in world space (screen pixels under a screen-space canvas): lower-left, upper-left,
    // upper-right, lower-right.
    std::array<Vec3, 4> worldCorners() const;
    // A point of this element's local plane (local units, relative to the pivot) in world space.
    Vec3 localToWorld(Vec2 local) const;
    // True when the screen point (pixels) lies inside the drawn rectangle (rotation and scale included).
    bool containsScreenPoint(Vec2 screen) const;

    // Writes the local x and y of the Transform from the values above.
    void applyLayout();

    void awake() override;

private:
    Rect parentRect() const;
    Vec2 anchorReference(const Rect& parent) const; // anchor box min + anchor box size * pivot
    Vec2 computedSize(const Rect& parent) const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Vec2 pivot_{0.5f, 0.5f};
    // The local x, y last written to the Transform; a different value means someone moved it.
    Vec2 written_{};
    bool placed_ = false;
    // Offsets given in a template, applied once every field is known (fields arrive in any order).
    std::optional<Vec2> pendingOffsetMin_, pendingOffsetMax_;
};

} // namespace jf
