#include "platform/physics/PhysicsComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"

namespace jf {

namespace detail {

void readSettingsObject(
    const nlohmann::json& j, FieldContext& ctx,
    std::initializer_list<std::pair<const char*, std::function<void(const nlohmann::json&)>>> keys) {
    if (!j.is_object())
        ctx.fail("expected an object");
    std::string base = ctx.jsonPath;
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.jsonPath = base + "/" + it.key();
        bool known = false;
        for (auto& [name, read] : keys)
            if (it.key() == name) {
                read(it.value());
                known = true;
                break;
            }
        if (!known) {
            std::string names;
            for (auto& [name, read] : keys)
                names += (names.empty() ? "" : ", ") + std::string(name);
            ctx.fail("unknown key \"" + it.key() + "\" (one of: " + names + ")");
        }
    }
    ctx.jsonPath = base;
}

} // namespace detail

void FieldCodec<JointMotor>::read(const nlohmann::json& j, JointMotor& out, FieldContext& ctx) {
    detail::readSettingsObject(
        j, ctx,
        {{"targetVelocity", [&](const nlohmann::json& v) { FieldCodec<float>::read(v, out.targetVelocity, ctx); }},
         {"force", [&](const nlohmann::json& v) { FieldCodec<float>::read(v, out.force, ctx); }},
         {"freeSpin", [&](const nlohmann::json& v) { FieldCodec<bool>::read(v, out.freeSpin, ctx); }}});
}

void FieldCodec<JointSpring>::read(const nlohmann::json& j, JointSpring& out, FieldContext& ctx) {
    detail::readSettingsObject(
        j, ctx,
        {{"spring", [&](const nlohmann::json& v) { FieldCodec<float>::read(v, out.spring, ctx); }},
         {"damper", [&](const nlohmann::json& v) { FieldCodec<float>::read(v, out.damper, ctx); }},
         {"targetPosition", [&](const nlohmann::json& v) { FieldCodec<float>::read(v, out.targetPosition, ctx); }}});
}

void FieldCodec<JointLimits>::read(const nlohmann::json& j, JointLimits& out, FieldContext& ctx) {
    detail::readSettingsObject(
        j, ctx,
        {{"min", [&](const nlohmann::json& v) { FieldCodec<float>::read(v, out.min, ctx); }},
         {"max", [&](const nlohmann::json& v) { FieldCodec<float>::read(v, out.max, ctx); }},
         {"bounciness", [&](const nlohmann::json& v) { FieldCodec<float>::read(v, out.bounciness, ctx); }}});
}

void registerPhysicsComponents() {
    registerComponent<RigidBody>("RigidBody")
        .field("mass", &RigidBody::mass)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("useGravity", &RigidBody::useGravity)
        .field("isKinematic", &RigidBody::isKinematic);
    registerComponent<BoxCollider>("BoxCollider")
        .field("center", &BoxCollider::center)
        .field("isTrigger", &BoxCollider::isTrigger)
        .field("size", &BoxCollider::size);
    registerComponent<SphereCollider>("SphereCollider")
        .field("center", &SphereCollider::center)
        .field("isTrigger", &SphereCollider::isTrigger)
        .field("radius", &SphereCollider::radius);
    registerComponent<CapsuleCollider>("CapsuleCollider")
        .field("center", &CapsuleCollider::center)
        .field("isTrigger", &CapsuleCollider::isTrigger)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
    registerComponent<HingeJoint>("HingeJoint")
        .field("connectedBody", &HingeJoint::connectedBody)
        .field("anchor", &HingeJoint::anchor)
        .field("axis", &HingeJoint::axis)
        .field("useMotor", &HingeJoint::useMotor)
        .field("motor", &HingeJoint::motor)
        .field("useSpring", &HingeJoint::useSpring)
        .field("spring", &HingeJoint::spring)
        .field("useLimits", &HingeJoint::useLimits)
        .field("limits", &HingeJoint::limits);
}

} // namespace jf
