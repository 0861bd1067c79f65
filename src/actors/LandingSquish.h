#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vec3.h"

#include <limits>
#include <span>

namespace jf {

class Emoji;
class SoftBodyActor;
class SoftBodySolver;
struct SolverContact;

// Squishes when the jelly on its object lands: on a solver step in which the body touches a collider
// while it was moving into that surface at minSpeed or faster (its mean velocity at the end of the
// step before, along the contact normal), at most once per cooldown. A jelly resting or rolling on a
// surface moves along it, not into it, and stays silent. The loudness follows the impact speed, from
// quietVolume at minSpeed to full at loudSpeed. It plays the object's "Land" SoundCue and only reads
// the solver, so it never changes how the jelly moves.
//   { "type": "LandingSquish", "minSpeed": 2.5, "loudSpeed": 10, "quietVolume": 0.25, "cooldown": 0.2 }
class LandingSquish : public Component {
public:
    static void describe(ComponentBuilder<LandingSquish>& b);

    float minSpeed = 2.5f;     // units/s into the surface
    float loudSpeed = 10.0f;   // units/s into the surface, full volume from here
    float quietVolume = 0.25f; // volume scale at minSpeed
    float cooldown = 0.2f;     // game seconds between two squishes

    void start() override;
    void onDestroy() override;

    // The volume scale of a landing at `speed` units/s into the surface: 0 below minSpeed.
    float volumeFor(float speed) const;
    // Speed into the surface (units/s) on the body's last step with a contact.
    float lastImpactSpeed() const { return lastImpactSpeed_; }

    // One solver step's contacts (public so that tests can feed exact contacts).
    void onSolverStep(SoftBodySolver& source, std::span<const SolverContact> contacts);

private:
    Vec3 meanVelocity(SoftBodySolver& source) const;

    Ref<SoftBodySolver> solver_;
    Ref<SoftBodyActor> body_;
    Ref<Emoji> emoji_;
    int listenerId_ = 0;
    Vec3 velocityBefore_; // mean body velocity at the end of the step before, units/s
    float lastImpactSpeed_ = 0.0f;
    double lastSquish_ = -std::numeric_limits<double>::infinity();
};

} // namespace jf
