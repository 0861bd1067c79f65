/*
 * Reads hinge settings from JSON objects and registers the physics component types. Each codec
 * passes a table of key names and setters to readSettingsObject(), which walks the JSON and calls
 * the setter that matches each key. Setters write straight into the output, so a key left out
 * keeps the value already there. The path in the field context is shared state, extended per key
 * so that a failure inside a setter can name its place.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"

#include <mutex>

namespace jf {

namespace detail {

void readSettingsObject(
    const nlohmann::json& j, FieldContext& ctx,
    std::initializer_list<std::pair<const char*, std::function<void(const nlohmann::json&)>>> keys) {
    if (!j.is_object())
        ctx.fail("expected an object");
    std::string base = ctx.jsonPath;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Built from base each time, not appended, so siblings do not pile up: "/motor/force" is
        // followed by "/motor/freeSpin".
        ctx.jsonPath = base + "/" + it.key();
        bool known = false;
        for (auto& [name, read] : keys)
            if (it.key() == name) {
                read(it.value());
                known = true;
                break;
            }
        // The message lists the accepted keys, so a misspelt motor key shows "targetVelocity,
        // force, freeSpin".
        if (!known) {
            std::string names;
            for (auto& [name, read] : keys)
                names += (names.empty() ? "" : ", ") + std::string(name);
            ctx.fail("unknown key \"" + it.key() + "\" (one of: " + names + ")");
        }
    }
    // Gives the caller its own path back, or later errors would point at the last key read here.
    ctx.jsonPath = base;
}

} // namespace detail

void FieldCodec<JointMotor>::read(const nlohmann::json& j, JointMotor& out, FieldContext& ctx) {
    // The setters capture by reference, which holds because they run before this call returns.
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

// Keys are read independently: an object with just "max" changes max and leaves min and bounciness
// alone.
void FieldCodec<JointLimits>::read(const nlohmann::json& j, JointLimits& out, FieldContext& ctx) {
    detail::readSettingsObject(
        j, ctx,
        {{"min", [&](const nlohmann::json& v) { FieldCodec<float>::read(v, out.min, ctx); }},
         {"max", [&](const nlohmann::json& v) { FieldCodec<float>::read(v, out.max, ctx); }},
         {"bounciness", [&](const nlohmann::json& v) { FieldCodec<float>::read(v, out.bounciness, ctx); }}});
}

void registerPhysicsComponents() {
    static std::once_flag once;
    std::call_once(once, registerTypes<RigidBody, Collider, BoxCollider, SphereCollider, CapsuleCollider, HingeJoint>);
}

} // namespace jf
