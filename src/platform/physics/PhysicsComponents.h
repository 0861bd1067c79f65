#pragma once

#include "platform/content/FieldCodec.h"
#include "platform/physics/JointSettings.h"

namespace jf {

// Registers RigidBody, BoxCollider, SphereCollider, CapsuleCollider (below their base Collider) and
// HingeJoint with their editor fields; once per process, later calls do nothing. Hinge settings are JSON
// objects, e.g. "motor": {"targetVelocity": 90, "force": 50}; keys left out keep their defaults.
void registerPhysicsComponents();

namespace detail {
// Reads the keys of a settings object; unknown keys are an error naming the key.
void readSettingsObject(const nlohmann::json& j, FieldContext& ctx,
                        std::initializer_list<std::pair<const char*, std::function<void(const nlohmann::json&)>>> keys);
} // namespace detail

template <> struct FieldCodec<JointMotor> {
    static std::string kind() { return "JointMotor"; }
    static void read(const nlohmann::json& j, JointMotor& out, FieldContext& ctx);
    static nlohmann::json write(const JointMotor& v) {
        return {{"targetVelocity", v.targetVelocity}, {"force", v.force}, {"freeSpin", v.freeSpin}};
    }
};

template <> struct FieldCodec<JointSpring> {
    static std::string kind() { return "JointSpring"; }
    static void read(const nlohmann::json& j, JointSpring& out, FieldContext& ctx);
    static nlohmann::json write(const JointSpring& v) {
        return {{"spring", v.spring}, {"damper", v.damper}, {"targetPosition", v.targetPosition}};
    }
};

template <> struct FieldCodec<JointLimits> {
    static std::string kind() { return "JointLimits"; }
    static void read(const nlohmann::json& j, JointLimits& out, FieldContext& ctx);
    static nlohmann::json write(const JointLimits& v) {
        return {{"min", v.min}, {"max", v.max}, {"bounciness", v.bounciness}};
    }
};

} // namespace jf
