/*
 * Keeps collider shapes listed in the physics world and works out their world bounds. Enabling
 * adds a collider to the current world; disabling or destroying it removes it from the world it
 * remembers, guarded by a weak handle because that world may be gone first. Bounds are computed
 * afresh from the transform at each call: the box goes through the full matrix, while sphere and
 * capsule apply the scale to their sizes by their own rules.
 */
#include "platform/physics/Collider.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace jf {

namespace {

// World bounds of a local box (centre, half size) under the object's full matrix.
Bounds worldBox(const Transform& t, Vec3 localCenter, Vec3 half) {
    const Mat4& m = t.localToWorldMatrix();
    Vec3 c = m.transformPoint(localCenter);
    Vec3 e{};
    // Each world extent sums the absolute shares of the three local axes, so opposite signs cannot
    // cancel. A unit box turned 45 degrees about y gets an x extent of 0.5 * 0.707 + 0.5 * 0.707 =
    // 0.707.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            e[row] += std::fabs(m.m[col][row]) * half[col];
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

// A mirrored object has negative scale, which must not turn sizes negative.
Vec3 absScale(const Transform& t) {
    Vec3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

} // namespace

Collider::~Collider() {
    // The pointer alone is not enough: once the handle has expired it may dangle and must not be
    // followed.
    if (world_ && !worldAlive_.expired())
        world_->remove(*this);
}

void Collider::onEnable() {
    PhysicsWorld::current().add(*this);
}

void Collider::onDisable() {
    if (world_ && !worldAlive_.expired())
        world_->remove(*this);
}

RigidBody* Collider::attachedRigidbody() const {
    for (const GameObject* g = &gameObject(); g; g = g->parentObject()) {
        std::vector<RigidBody*> found;
        g->getComponents(found);
        // A disabled body is passed over and the search goes on, so a collider can belong to an
        // enabled body further up.
        for (RigidBody* rb : found)
            if (rb->isActiveAndEnabled())
                return rb;
    }
    return nullptr;
}

Bounds BoxCollider::bounds() const {
    return worldBox(transform(), center, Vec3{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)} * 0.5f);
}

Bounds SphereCollider::bounds() const {
    Vec3 s = absScale(transform());
    // Uneven scale keeps the shape a sphere: radius 0.5 under scale (1, 3, 2) becomes 1.5.
    float r = std::fabs(radius) * std::max({s.x, s.y, s.z});
    Bounds b;
    b.center = transform().transformPoint(center);
    b.extents = {r, r, r};
    return b;
}

Bounds CapsuleCollider::bounds() const {
    Vec3 s = absScale(transform());
    // The value indexes vectors below, so it is forced into 0..2.
    int dir = std::clamp(direction, 0, 2);
    float across = dir == 0 ? std::max(s.y, s.z) : (dir == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    float r = std::fabs(radius) * across;
    // A capsule shorter than its two caps becomes a sphere: height 1 and radius 0.8 at scale 1
    // give half = 0.8, so the cap centres coincide.
    float half = std::max(std::fabs(height) * s[dir] * 0.5f, r);
    // The capsule is the sweep of a sphere along its axis between the two cap centres.
    const Transform& t = transform();
    Vec3 c = t.transformPoint(center);
    Vec3 axis{};
    axis[dir] = 1.0f;
    // Offset from the middle to one cap centre. Only the rotation is applied, as half and r
    // already include the scale.
    Vec3 a = t.rotation() * axis * (half - r);
    Bounds b;
    b.center = c;
    b.extents = Vec3{std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)} + Vec3{r, r, r};
    return b;
}

void Collider::describe(ComponentBuilder<Collider>& b) {
    b.baseName("Collider").field("center", &Collider::center).field("isTrigger", &Collider::isTrigger);
}

void BoxCollider::describe(ComponentBuilder<BoxCollider>& b) {
    b.name("BoxCollider").inherits<Collider>().field("size", &BoxCollider::size);
}

void SphereCollider::describe(ComponentBuilder<SphereCollider>& b) {
    b.name("SphereCollider").inherits<Collider>().field("radius", &SphereCollider::radius);
}

void CapsuleCollider::describe(ComponentBuilder<CapsuleCollider>& b) {
    b.name("CapsuleCollider")
        .inherits<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

} // namespace jf
