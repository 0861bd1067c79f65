/*
 * Measures renderer bounds, compares floats and edits transforms through a chainable editor. The
 * editor is a single shared object: set stores the target, and each later call looks it up again,
 * changes it at once and returns the same editor. A chain therefore has to begin with set, and a
 * reference kept from an earlier chain edits whichever target was set last.
 */
#include "utils/TransformUtils.h"

#include "platform/math/Mathf.h"
#include "platform/render/Renderer.h"

#include <cmath>

namespace jf {

bool TransformUtils::approximately(float a, float b, float threshold) {
    if (threshold > 0.0f)
        return std::fabs(a - b) <= threshold;
    // Reached for a zero, negative or NaN threshold.
    return mathf::approximately(a, b);
}

Bounds TransformUtils::getMaxBounds(const Transform& transform) {
    // Seeding with the object's own position matters: a default box could pull an unrelated point
    // into the result.
    Bounds bounds(transform.position(), Vec3::zero());
    std::vector<Renderer*> renderers;
    transform.gameObject().getComponentsInChildren<Renderer>(renderers, false);
    for (const Renderer* r : renderers)
        bounds.encapsulate(r->bounds()); // both corners
    return bounds;
}

TransformUtils& TransformUtils::instance() {
    static TransformUtils shared;
    return shared;
}

TransformUtils& TransformUtils::set(Transform& transform) {
    TransformUtils& self = instance();
    self.target_ = Ref<GameObject>(&transform.gameObject());
    return self;
}

Transform& TransformUtils::target() const {
    // Resolved on each call, so destruction halfway through a chain is noticed too.
    GameObject* object = target_.get();
    if (object == nullptr)
        throw std::logic_error(target_.wasSet() ? "TransformUtils: the edited object has been destroyed"
                                                : "TransformUtils: call set(transform) before editing");
    return object->transform();
}

TransformUtils& TransformUtils::x(float value) {
    Transform& t = target();
    Vec3 p = t.position();
    p.x = value;
    t.setPosition(p);
    return *this;
}

TransformUtils& TransformUtils::y(float value) {
    Transform& t = target();
    Vec3 p = t.position();
    p.y = value;
    t.setPosition(p);
    return *this;
}

TransformUtils& TransformUtils::addX(float value) {
    // Zero offsets leave the other two coordinates as they are.
    return add({value, 0.0f, 0.0f});
}

TransformUtils& TransformUtils::addY(float value) {
    return add({0.0f, value, 0.0f});
}

TransformUtils& TransformUtils::add(Vec3 value) {
    Transform& t = target();
    t.setPosition(t.position() + value);
    return *this;
}

TransformUtils& TransformUtils::scale(float value) {
    // Sets all three axes to the same value, so an earlier non-uniform scale is lost.
    target().setLocalScale({value, value, value});
    return *this;
}

} // namespace jf
