/*
 * Looks up the particle system once at start, then polls it on each update.
 */
#include "effects/ParticleSystemAutoDestroy.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"

namespace jf {

void ParticleSystemAutoDestroy::start() {
    ps = Ref<ParticleSystem>(getComponent<ParticleSystem>());
}

void ParticleSystemAutoDestroy::update() {
    // The destroyRequested check avoids asking for removal again while an earlier request is
    // pending.
    if (ps && !ps->isAlive(true) && !gameObject().destroyRequested())
        destroy(gameObject());
}

void ParticleSystemAutoDestroy::describe(ComponentBuilder<ParticleSystemAutoDestroy>& b) {
    b.name("ParticleSystemAutoDestroy");
}

} // namespace jf
