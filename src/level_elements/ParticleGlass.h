#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace jf {

// One glass of the finish: hidden until an emoji finishes, then shown with a soft-body collider whose
// phase lets through the emojis it must not hold. Particles pass through a collider of their own phase,
// so the glass takes the phase opposite to the emojis it holds, and 0 once it holds both kinds.
class ParticleGlass : public Component {
public:
    static void describe(ComponentBuilder<ParticleGlass>& b);

    // Phases this glass must hold: 1 the player's emoji, 2 non-player emojis, 0 both. Only grows;
    // a level template may preset entries.
    std::vector<int> activeParticlePhases;

    // Start value of the search in getLowestPhase, and its result for an empty list.
    static constexpr int NO_PHASE = 10;

    // Records a phase (duplicates kept); appends 0 as well whenever both 1 and 2 are present.
    void addActiveParticlePhase(int phase);
    // The smallest recorded phase, at most NO_PHASE.
    int getLowestPhase() const;
};

} // namespace jf
