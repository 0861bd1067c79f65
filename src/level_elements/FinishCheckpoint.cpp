/*
 * Finishes each emoji that touches it and updates the glasses that hold the finished ones. start()
 * gathers the glasses, and each touch adds a phase to them through setGlassActive(), so phases
 * build up as emojis arrive.
 */
#include "level_elements/FinishCheckpoint.h"

#include "actors/Emoji.h"
#include "level_elements/ParticleGlass.h"
#include "platform/audio/SoundCue.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/softbody/SoftBodyCollider.h"
#include "utils/TransformUtils.h"

namespace jf {

void FinishCheckpoint::start() {
    std::vector<ParticleGlass*> found;
    TransformUtils::findAll<ParticleGlass>(&transform(), found);
    glass.assign(found.begin(), found.end());
    // With active false the 0 is not used; glasses that already hold a phase stay shown.
    setGlassActive(false, 0);
}

bool FinishCheckpoint::activate(Emoji& emoji) {
    Collidable::activate(emoji); // claimed or not, every touch finishes its emoji
    setGlassActive(true, getOppositePhase(emoji.particlePhase));
    // Asked before finish() is called, so an emoji that is already finished does not play the
    // sound again.
    if (!emoji.isFinished())
        SoundCue::playOn(gameObject(), "Finish");
    emoji.finish();
    return true;
}

void FinishCheckpoint::setGlassActive(bool active, int activePhase) {
    for (const Ref<ParticleGlass>& ref : glass) {
        ParticleGlass* g = ref.get();
        if (!g)
            continue;
        if (active)
            g->addActiveParticlePhase(activePhase);
        GameObject& object = g->gameObject();
        // Tested after the phase is added, so a glass given its first phase appears in the same
        // call.
        if (g->activeParticlePhases.empty()) {
            object.setActive(false);
            continue;
        }
        object.setActive(true);
        auto* collider = object.getComponent<SoftBodyCollider>();
        // Only a collider added here gets GLASS_THICKNESS; one that is already on the glass keeps
        // its own.
        if (!collider) {
            collider = &object.addComponent<SoftBodyCollider>();
            collider->thickness = GLASS_THICKNESS;
        }
        collider->phase = g->getLowestPhase();
    }
}

int FinishCheckpoint::getOppositePhase(int phase) {
    if (phase == 1)
        return 2;
    if (phase == 2)
        return 1;
    return phase;
}

void FinishCheckpoint::describe(ComponentBuilder<FinishCheckpoint>& b) {
    b.name("FinishCheckpoint").inherits<Collidable>();
}

} // namespace jf
