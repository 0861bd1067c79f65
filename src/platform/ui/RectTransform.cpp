/*
 * Turns anchors, pivot, size and anchored position into the local x and y of the element's
 * Transform, and answers geometry queries from the same values. applyLayout() is the one place
 * here that writes the Transform, and the setters end in it. written_ holds the position it last
 * wrote, which lets anchoredPosition() recognise a move made directly on the Transform. Sizes are
 * worked out on request from the parent's rectangle, up the hierarchy. A root canvas is not laid
 * out here, since it places itself.
 */
#include "platform/ui/RectTransform.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

namespace jf {

namespace {
Vec2 mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
Vec2 xy(Vec3 v) {
    return {v.x, v.y};
}
} // namespace

void RectTransform::awake() {
    if (pendingOffsetMin_ || pendingOffsetMax_) {
        // An offset that was not given is derived from the anchored position and size, then both
        // corners are turned back into those two. Example with pivot 0.5: offsets of 10 and -10
        // give a sizeDelta of -20 and an anchoredPosition of 0.
        Vec2 lo = pendingOffsetMin_.value_or(anchoredPosition_ - mul(sizeDelta_, pivot_));
        Vec2 hi = pendingOffsetMax_.value_or(anchoredPosition_ + mul(sizeDelta_, Vec2::one() - pivot_));
        sizeDelta_ = hi - lo;
        anchoredPosition_ = lo + mul(sizeDelta_, pivot_);
        pendingOffsetMin_.reset();
        pendingOffsetMax_.reset();
    }
    // Keeps the Transform's present position from being taken for a move, so the first placement
    // follows the layout values alone.
    placed_ = false;
    applyLayout();
}

RectTransform* RectTransform::parentRectTransform() const {
    GameObject* parent = gameObject().parentObject();
    return parent ? parent->getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    return gameObject().getComponentInParent<Canvas>();
}

Rect RectTransform::parentRect() const {
    if (RectTransform* p = parentRectTransform())
        return p->rect();
    return {};
}

// Example in x: a parent 200 wide with a centred pivot spans -100 to 100; anchors 0 and 1 with
// pivot 0.25 give -100 + 200 * 0.25 = -50.
Vec2 RectTransform::anchorReference(const Rect& parent) const {
    Vec2 boxMin = parent.min() + mul(anchorMin_, parent.size());
    Vec2 boxMax = parent.min() + mul(anchorMax_, parent.size());
    return boxMin + mul(boxMax - boxMin, pivot_);
}

// With anchors 0 and 1, a parent 200 wide and a sizeDelta of -20 give a width of 180. With equal
// anchors the first term is zero and sizeDelta is the size itself.
Vec2 RectTransform::computedSize(const Rect& parent) const {
    return mul(anchorMax_ - anchorMin_, parent.size()) + sizeDelta_;
}

// Recurses through parentRect() until it reaches a root canvas or an element whose parent has no
// RectTransform.
Rect RectTransform::rect() const {
    Vec2 size;
    Vec2 pivot = pivot_;
    const Canvas* c = gameObject().getComponent<Canvas>();
    if (c && c->isRootCanvas()) {
        size = c->size();
        // Canvas::place() puts the Transform at the centre of the layout area, so the root's
        // rectangle is centred whatever pivot_ says.
        pivot = {0.5f, 0.5f};
    } else {
        size = computedSize(parentRect());
    }
    Vec2 lo = -mul(pivot, size);
    return {lo.x, lo.y, size.x, size.y};
}

Vec2 RectTransform::anchoredPosition() const {
    if (!placed_)
        return anchoredPosition_;
    // Example: written at x = 30 and since moved to 45, the element reports its stored value plus
    // 15.
    return anchoredPosition_ + (xy(transform().localPosition()) - written_);
}

void RectTransform::applyLayout() {
    const Canvas* c = gameObject().getComponent<Canvas>();
    if (c && c->isRootCanvas())
        return;
    // Keep a move made through the Transform since the last placement.
    anchoredPosition_ = anchoredPosition();
    Vec2 local = anchorReference(parentRect()) + anchoredPosition_;
    Vec3 current = transform().localPosition();
    if (current.x != local.x || current.y != local.y)
        transform().setLocalPosition({local.x, local.y, current.z});
    // Recorded along with the write, so that the next call sees a difference of zero and does not
    // count this placement as a move.
    written_ = local;
    placed_ = true;
}

void RectTransform::setAnchorMin(Vec2 v) {
    anchoredPosition_ = anchoredPosition();
    anchorMin_ = v;
    applyLayout();
}

void RectTransform::setAnchorMax(Vec2 v) {
    anchoredPosition_ = anchoredPosition();
    anchorMax_ = v;
    applyLayout();
}

void RectTransform::setAnchoredPosition(Vec2 v) {
    anchoredPosition_ = v;
    // Treats any direct move as settled; otherwise applyLayout() would add it on top of v.
    written_ = xy(transform().localPosition());
    applyLayout();
}

void RectTransform::setSizeDelta(Vec2 v) {
    anchoredPosition_ = anchoredPosition();
    sizeDelta_ = v;
    applyLayout();
}

void RectTransform::setPivot(Vec2 v) {
    anchoredPosition_ = anchoredPosition();
    pivot_ = v;
    applyLayout();
}

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - mul(sizeDelta_, pivot_);
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + mul(sizeDelta_, Vec2::one() - pivot_);
}

void RectTransform::setOffsetMin(Vec2 v) {
    // Read before sizeDelta_ changes, because offsetMax() depends on it. Example with pivot 0.5:
    // for offsets 0 and 100, a new lower offset of 20 gives sizeDelta 80 and anchoredPosition 60,
    // so the upper one stays at 60 + 40 = 100.
    Vec2 hi = offsetMax();
    sizeDelta_ = hi - v;
    setAnchoredPosition(v + mul(sizeDelta_, pivot_));
}

void RectTransform::setOffsetMax(Vec2 v) {
    Vec2 lo = offsetMin();
    sizeDelta_ = v - lo;
    setAnchoredPosition(lo + mul(sizeDelta_, pivot_));
}

// Sets the fields directly and lays out once at the end, so no placement is made from a mix of old
// and new values. The pivot is kept.
void RectTransform::setStretch(Vec2 aMin, Vec2 aMax, Vec2 oMin, Vec2 oMax) {
    anchorMin_ = aMin;
    anchorMax_ = aMax;
    sizeDelta_ = oMax - oMin;
    setAnchoredPosition(oMin + mul(sizeDelta_, pivot_));
}

Vec3 RectTransform::localToWorld(Vec2 local) const {
    return transform().transformPoint({local.x, local.y, 0.0f});
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    Rect r = rect();
    return {localToWorld({r.xMin(), r.yMin()}), localToWorld({r.xMin(), r.yMax()}), localToWorld({r.xMax(), r.yMax()}),
            localToWorld({r.xMax(), r.yMin()})};
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    Vec3 origin = transform().position();
    // The point takes the element's own world z, then the inverse transform undoes position,
    // rotation and scale, which leaves a plain box test with the edges included.
    Vec3 local = transform().inverseTransformPoint({screen.x, screen.y, origin.z});
    Rect r = rect();
    // A flattened element (zero scale) covers nothing.
    if (!std::isfinite(local.x) || !std::isfinite(local.y))
        return false;
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void RectTransform::describe(ComponentBuilder<RectTransform>& b) {
    b.name("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin_)
        .field("anchorMax", &RectTransform::anchorMax_)
        .field("anchoredPosition", &RectTransform::anchoredPosition_)
        .field("sizeDelta", &RectTransform::sizeDelta_)
        .field("pivot", &RectTransform::pivot_);
    // Offsets are derived values, set through their setters once the object is awake: a template's
    // fields arrive before awake and in any order, so the offsets wait for the anchors and pivot.
    for (bool upper : {false, true}) {
        FieldInfo f;
        f.name = upper ? "offsetMax" : "offsetMin";
        f.kind = FieldCodec<Vec2>::kind();
        // The flag is captured by value because the function lives on in the field table after the
        // loop variable is gone.
        f.set = [upper](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            Vec2 v;
            FieldCodec<Vec2>::read(j, v, ctx);
            auto& rt = static_cast<RectTransform&>(c);
            if (rt.placed_)
                upper ? rt.setOffsetMax(v) : rt.setOffsetMin(v);
            else
                (upper ? rt.pendingOffsetMax_ : rt.pendingOffsetMin_) = v;
        };
        f.get = [upper](const Component& c) {
            auto& rt = static_cast<const RectTransform&>(c);
            return FieldCodec<Vec2>::write(upper ? rt.offsetMax() : rt.offsetMin());
        };
        b.field(std::move(f));
    }
}

} // namespace jf
