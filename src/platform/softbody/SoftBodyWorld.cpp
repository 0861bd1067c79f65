/*
 * Runs all soft-body solvers from one fixed-step system. Each step first turns the live, active
 * colliders into one list of shapes, then passes that same list to every active solver, so all
 * solvers collide against the same snapshot. Colliders and solvers are held through Ref handles
 * that may turn up empty, so each is tested for null before use.
 */
#include "platform/softbody/SoftBodyWorld.h"

#include "platform/softbody/SoftBodyCollider.h"
#include "platform/softbody/SoftBodySolver.h"

#include <algorithm>

namespace jf {

SoftBodyWorld::SoftBodyWorld(Engine& engine) : engine_(engine) {
    // The callback captures this, so the destructor has to take the system out of the engine
    // again.
    systemId_ = engine_.addSystem(Phase::FixedStep, 100, [this](float dt) { step(dt); });
}

SoftBodyWorld::~SoftBodyWorld() {
    engine_.removeSystem(systemId_);
}

int SoftBodyWorld::registerCollider(SoftBodyCollider& collider) {
    const int index = nextIndex_++;
    colliders_.emplace(index, Ref<SoftBodyCollider>(collider));
    return index;
}

void SoftBodyWorld::unregisterCollider(int index) {
    colliders_.erase(index);
}

SoftBodyCollider* SoftBodyWorld::collider(int index) const {
    auto it = colliders_.find(index);
    return it == colliders_.end() ? nullptr : it->second.get();
}

void SoftBodyWorld::addSolver(SoftBodySolver& solver) {
    solvers_.emplace_back(solver);
}

void SoftBodyWorld::removeSolver(SoftBodySolver& solver) {
    std::erase_if(solvers_, [&](const Ref<SoftBodySolver>& s) { return !s || s.get() == &solver; });
}

void SoftBodyWorld::step(float dt) {
    shapes_.clear();
    for (auto it = colliders_.begin(); it != colliders_.end();) {
        SoftBodyCollider* c = it->second.get();
        if (!c) {
            // Erasing yields the next iterator; only the path for live colliders advances it
            // itself.
            it = colliders_.erase(it);
            continue;
        }
        SolverCollider shape;
        if (c->isActiveAndEnabled() && c->describe(dt, shape))
            shapes_.push_back(shape);
        ++it;
    }
    // A collision handler may add or remove solvers; step the ones present now.
    stepping_ = solvers_;
    for (const Ref<SoftBodySolver>& s : stepping_)
        if (SoftBodySolver* solver = s.get(); solver && solver->isActiveAndEnabled())
            solver->stepSolver(dt, shapes_);
}

} // namespace jf
