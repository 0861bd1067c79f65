/*
 * Turns solver contacts into a landing sound scaled by impact speed. start finds the solver on the
 * parent object and registers onSolverStep, which compares this step's contact normals with the
 * mean velocity saved on the previous call. The strongest impact goes through volumeFor, and the
 * cooldown then decides whether the cue plays. onDestroy takes the listener off again.
 */
#include "actors/LandingSquish.h"

#include "actors/Emoji.h"
#include "actors/EmojiSolver.h"
#include "platform/audio/SoundCue.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodySolver.h"

#include <algorithm>
#include <stdexcept>

namespace jf {

void LandingSquish::start() {
    GameObject* parent = gameObject().parentObject();
    SoftBodySolver* s = parent ? parent->getComponent<SoftBodySolver>() : nullptr;
    body_ = getComponent<SoftBodyActor>();
    if (!s || !body_.get())
        throw std::runtime_error("LandingSquish on '" + gameObject().name() +
                                 "' needs a SoftBodyActor on its object and a SoftBodySolver on its parent");
    solver_ = s;
    emoji_ = getComponent<Emoji>();
    listenerId_ = s->addCollisionHandler(
        [this](SoftBodySolver& source, std::span<const SolverContact> contacts) { onSolverStep(source, contacts); });
}

void LandingSquish::onDestroy() {
    if (SoftBodySolver* s = solver_.get(); s && listenerId_ != 0)
        s->removeCollisionHandler(listenerId_);
    listenerId_ = 0;
}

float LandingSquish::volumeFor(float speed) const {
    // The negated test also makes a NaN speed silent.
    if (!(speed >= minSpeed))
        return 0.0f;
    // Keeps the division below from a zero or negative range: with loudSpeed at or under minSpeed,
    // a landing that passes the threshold is at full volume.
    if (!(loudSpeed > minSpeed))
        return 1.0f;
    // With the defaults, 6.25 units/s gives t = 3.75 / 7.5 = 0.5 and a volume of 0.25 + 0.75 * 0.5
    // = 0.625.
    const float t = std::min((speed - minSpeed) / (loudSpeed - minSpeed), 1.0f);
    return quietVolume + (1.0f - quietVolume) * t;
}

// Plain average over the body's particles. A missing, unloaded or empty body yields zero, which
// also avoids dividing by zero.
Vec3 LandingSquish::meanVelocity(SoftBodySolver& source) const {
    const SoftBodyActor* body = body_.get();
    if (!body || !body->isLoaded() || body->solverIndices().empty())
        return {};
    const auto v = source.velocities();
    Vec3 sum;
    for (int solverIndex : body->solverIndices())
        sum += v[static_cast<size_t>(solverIndex)].xyz();
    return sum / static_cast<float>(body->solverIndices().size());
}

void LandingSquish::onSolverStep(SoftBodySolver& source, std::span<const SolverContact> contacts) {
    // The old value is read before it is overwritten, and the new one is stored ahead of the
    // returns below, so steps without contact still supply the speed for the next landing.
    const Vec3 before = velocityBefore_;
    velocityBefore_ = meanVelocity(source);
    const SoftBodyActor* body = body_.get();
    if (!body)
        return;
    // A jelly fading out or jumping back to its checkpoint lands on nothing the player sees.
    if (const Emoji* e = emoji_.get(); e && e->isRespawning()) {
        // Zeroed so that the fall before death, or the jump back, is not taken for an impact on
        // the first step after respawning.
        velocityBefore_ = Vec3();
        return;
    }
    bool touching = false;
    float impact = 0.0f;
    for (const SolverContact& contact : contacts) {
        if (!(contact.distance < EmojiSolver::CONTACT_DISTANCE) ||
            source.particleToActor(contact.particle).actor != body)
            continue;
        touching = true;
        // The dot product is negative when moving against the normal: velocity (0, -6, 0) on
        // normal (0, 1, 0) gives 6. Starting from 0, motion away from a surface counts as no
        // impact.
        impact = std::max(impact, -Vec3::dot(before, contact.normal));
    }
    if (!touching)
        return;
    lastImpactSpeed_ = impact;
    const float scale = volumeFor(impact);
    const double now = Time::timeAsDouble();
    // Only a squish that plays restarts the cooldown; a landing too soft to hear leaves it alone.
    if (scale <= 0.0f || now - lastSquish_ < cooldown)
        return;
    lastSquish_ = now;
    SoundCue::playOn(gameObject(), "Land", scale);
}

void LandingSquish::describe(ComponentBuilder<LandingSquish>& b) {
    b.name("LandingSquish")
        .field("minSpeed", &LandingSquish::minSpeed)
        .field("loudSpeed", &LandingSquish::loudSpeed)
        .field("quietVolume", &LandingSquish::quietVolume)
        .field("cooldown", &LandingSquish::cooldown);
}

} // namespace jf
