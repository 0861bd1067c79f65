#include "platform/softbody/SoftBodySolver.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodyCollider.h"
#include "platform/softbody/SoftBodyWorld.h"

#include <algorithm>

namespace jf {

void SoftBodySolver::awake() {
    updateParameters();
    SoftBodyWorld::current().addSolver(*this);
}

void SoftBodySolver::onDestroy() {
    if (Engine* engine = Engine::tryCurrent())
        if (SoftBodyWorld* world = engine->findService<SoftBodyWorld>())
            world->removeSolver(*this);
}

void SoftBodySolver::updateParameters() {
    SolverParameters p = core_.parameters();
    p.gravity = gravity;
    p.substeps = std::clamp(substeps, 1, 32);
    p.collisionMargin = std::max(0.0f, collisionMargin);
    p.particleFriction = std::max(0.0f, particleFriction);
    p.sleepSpeed = std::max(0.0f, sleepThreshold);
    p.damping = std::max(0.0f, damping);
    core_.setParameters(p);
}

int SoftBodySolver::addCollisionHandler(CollisionHandler handler) {
    const int id = nextHandler_++;
    handlers_.emplace(id, std::move(handler));
    return id;
}

void SoftBodySolver::removeCollisionHandler(int id) {
    handlers_.erase(id);
}

ParticleOwner SoftBodySolver::particleToActor(int solverIndex) const {
    if (solverIndex < 0 || solverIndex >= core_.capacity())
        return {};
    const BodyId body = core_.particleBody(solverIndex);
    if (body.isNull() || body.index >= static_cast<int>(bodyActors_.size()))
        return {};
    return {bodyActors_[body.index].get(), core_.particleIndexInBody(solverIndex)};
}

SoftBodyCollider* SoftBodySolver::colliderByIndex(int index) {
    Engine* engine = Engine::tryCurrent();
    SoftBodyWorld* world = engine ? engine->findService<SoftBodyWorld>() : nullptr;
    return world ? world->collider(index) : nullptr;
}

BodyId SoftBodySolver::loadBody(SoftBodyActor& actor, const BodyDescription& description) {
    const BodyId body = core_.addBody(description);
    if (body.index >= static_cast<int>(bodyActors_.size()))
        bodyActors_.resize(static_cast<size_t>(body.index) + 1);
    bodyActors_[body.index] = Ref<SoftBodyActor>(actor);
    return body;
}

void SoftBodySolver::unloadBody(BodyId body) {
    // A stale handle must leave alone the actor of the body that now holds its slot.
    if (!core_.hasBody(body))
        return;
    core_.removeBody(body);
    if (body.index < static_cast<int>(bodyActors_.size()))
        bodyActors_[body.index].reset();
}

void SoftBodySolver::stepSolver(float dt, std::span<const SolverCollider> colliders) {
    core_.setColliders(colliders);
    core_.step(dt);
    ++stepCount_;
    for (Ref<SoftBodyActor>& a : bodyActors_)
        if (SoftBodyActor* actor = a.get())
            actor->followBody();
    pushImpulsesToRigidBodies();

    // By id: a handler may add or remove handlers (a removed one is not called; one added now waits).
    handlerIds_.clear();
    for (auto& [id, h] : handlers_)
        handlerIds_.push_back(id);
    for (int id : handlerIds_) {
        auto it = handlers_.find(id);
        if (it == handlers_.end())
            continue;
        try {
            // Called through a copy: the handler may remove itself while it runs.
            CollisionHandler h = it->second;
            h(*this, core_.contacts());
        } catch (const std::exception& e) {
            Log::error("Exception in a soft-body collision handler of " + gameObject().name() + ": " + e.what());
        }
    }
}

// Two-way coupling: what the colliders did to the particles, the particles do back to dynamic rigid bodies.
void SoftBodySolver::pushImpulsesToRigidBodies() {
    SoftBodyCollider* lastCollider = nullptr;
    RigidBody* lastBody = nullptr;
    int lastIndex = -1;
    for (const SolverContact& c : core_.contacts()) {
        if (c.impulse <= 0.0f)
            continue;
        if (c.collider != lastIndex) {
            lastIndex = c.collider;
            lastCollider = colliderByIndex(c.collider);
            lastBody = lastCollider ? lastCollider->getComponentInParent<RigidBody>() : nullptr;
            if (lastBody && (lastBody->isKinematic || !lastBody->isActiveAndEnabled()))
                lastBody = nullptr;
        }
        if (lastBody)
            lastBody->addForceAtPosition(c.normal * -c.impulse, c.point, ForceMode::Impulse);
    }
}

void SoftBodySolver::describe(ComponentBuilder<SoftBodySolver>& b) {
    // Each substep is a full solver pass per fixed step, so past 64 a level only slows down; the other
    // bounds are far beyond any sensible world (gravity in units/s², friction coefficients, 1/s).
    b.name("SoftBodySolver")
        .field("gravity", &SoftBodySolver::gravity)
        .range(-1000, 1000)
        .field("substeps", &SoftBodySolver::substeps)
        .range(1, 64)
        .field("collisionMargin", &SoftBodySolver::collisionMargin)
        .range(0, 10)
        .field("particleFriction", &SoftBodySolver::particleFriction)
        .range(0, 10)
        .field("sleepThreshold", &SoftBodySolver::sleepThreshold)
        .range(0, 1000)
        .field("damping", &SoftBodySolver::damping)
        .range(0, 1000)
        .method("updateParameters", &SoftBodySolver::updateParameters);
}

} // namespace jf
