/*
 * Keeps a growing list of phases and answers with the smallest, so the 0 added once both kinds are
 * held outranks 1 and 2.
 */
#include "level_elements/ParticleGlass.h"

#include "platform/content/ComponentRegistry.h"

#include <algorithm>

namespace jf {

namespace {
constexpr int PLAYER_PHASE = 1;
constexpr int NON_PLAYER_PHASE = 2;
constexpr int BOTH_PHASE = 0;
} // namespace

void ParticleGlass::addActiveParticlePhase(int phase) {
    activeParticlePhases.push_back(phase);
    auto has = [this](int p) {
        return std::find(activeParticlePhases.begin(), activeParticlePhases.end(), p) != activeParticlePhases.end();
    };
    // Adding 1 and then 2 leaves 1, 2, 0, and the lowest drops from 1 to 0; a further add appends
    // one more 0, which changes no answer.
    if (has(PLAYER_PHASE) && has(NON_PLAYER_PHASE))
        activeParticlePhases.push_back(BOTH_PHASE);
}

int ParticleGlass::getLowestPhase() const {
    int lowest = NO_PHASE;
    for (int p : activeParticlePhases)
        if (p < lowest)
            lowest = p;
    return lowest;
}

void ParticleGlass::describe(ComponentBuilder<ParticleGlass>& b) {
    b.name("ParticleGlass").field("activeParticlePhases", &ParticleGlass::activeParticlePhases);
}

} // namespace jf
