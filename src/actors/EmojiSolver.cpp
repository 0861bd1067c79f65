/*
 * Holds a soft-body solver still until play begins and hands its contacts on to the emojis they
 * belong to. start looks up the solver beside it, registers the contact listener and sets gravity
 * aside; handlePlayerStarted puts that gravity back, so it must come after start. At run time the
 * listener passes a batch of contacts to onParticleCollision, which finds the emoji for a particle
 * through emojiOf and reports a collider to it once per batch.
 */
#include "actors/EmojiSolver.h"

#include "actors/CollisionContact.h"
#include "actors/Emoji.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodyCollider.h"
#include "platform/softbody/SoftBodySolver.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace jf {

void EmojiSolver::start() {
    solver = getComponent<SoftBodySolver>();
    SoftBodySolver* s = solver.get();
    if (!s)
        throw std::runtime_error("EmojiSolver on '" + gameObject().name() + "' needs a SoftBodySolver beside it");
    listenerId = s->addCollisionHandler([this](SoftBodySolver& source, std::span<const SolverContact> contacts) {
        onParticleCollision(source, contacts);
    });
    // Saved before it is zeroed, because this copy is what handlePlayerStarted restores.
    gravity = s->gravity;
    s->gravity = Vec3();
    s->updateParameters();
}

void EmojiSolver::onDestroy() {
    // Id 0 means no listener is registered, so destruction before start, or a second call, removes
    // nothing.
    if (SoftBodySolver* s = solver.get(); s && listenerId != 0)
        s->removeCollisionHandler(listenerId);
    listenerId = 0;
}

void EmojiSolver::handlePlayerStarted() {
    SoftBodySolver* s = solver.get();
    if (!s)
        throw std::runtime_error("EmojiSolver on '" + gameObject().name() + "' has not started yet");
    s->gravity = gravity;
    s->updateParameters();
}

Emoji* EmojiSolver::emojiOf(const SoftBodyActor& actor) {
    // The cache holds raw pointers, so it is emptied on a hierarchy change before it is searched.
    // Null results are cached too, which spares actors without an Emoji a repeated component
    // lookup.
    if (emojiWatch_.changed())
        emojis_.clear();
    for (const auto& [a, e] : emojis_)
        if (a == &actor)
            return e;
    Emoji* emoji = actor.gameObject().getComponent<Emoji>();
    emojis_.emplace_back(&actor, emoji);
    return emoji;
}

void EmojiSolver::onParticleCollision(SoftBodySolver& source, std::span<const SolverContact> contacts) {
    if (contacts.empty())
        return;
    std::vector<CollisionContact> notified;
    for (const SolverContact& contact : contacts) {
        const auto owner = source.particleToActor(contact.particle);
        // Written as a negated less-than so that a NaN distance is dropped along with gaps of 0.2
        // or more.
        if (!(contact.distance < CONTACT_DISTANCE))
            continue;
        Component* collider = SoftBodySolver::colliderByIndex(contact.collider);
        if (!collider || !owner.actor)
            continue;
        Emoji* emoji = emojiOf(*owner.actor);
        if (!emoji)
            continue;
        // Thirty particles of one emoji on one floor give a single call; the same emoji touching
        // floor and wall gives two.
        const bool seen = std::any_of(notified.begin(), notified.end(), [&](const CollisionContact& c) {
            return c.collider == collider && c.emoji == emoji;
        });
        if (seen)
            continue;
        notified.emplace_back(collider, emoji);
        emoji->onParticleCollision(*collider);
    }
}

void EmojiSolver::describe(ComponentBuilder<EmojiSolver>& b) {
    b.name("EmojiSolver");
}

} // namespace jf
