#pragma once

#include "actors/Collidable.h"
#include "platform/core/Object.h"

#include <vector>

namespace jf {

class ParticleGlass;

// The finish: every emoji that touches it is finished, and the glasses below it (on this object and its
// descendants) appear with the phase that catches the emojis finished so far. Each emoji's arrival plays
// the object's "Finish" SoundCue.
class FinishCheckpoint : public Collidable {
public:
    static void describe(ComponentBuilder<FinishCheckpoint>& b);

    // Contact distance (world units) of a soft-body collider the finish adds to a glass.
    static constexpr float GLASS_THICKNESS = 0.2f;

    // Collects the glasses and hides those with nothing to hold.
    void start() override;
    // Finishes the emoji on every touch; always true.
    bool activate(Emoji& emoji) override;

    const std::vector<Ref<ParticleGlass>>& getGlasses() const { return glass; }

private:
    // With `active`, records `activePhase` in every glass; then shows each glass that holds a phase,
    // with its collider set to the glass's lowest phase, and hides the others.
    void setGlassActive(bool active, int activePhase);
    // 1 <-> 2; any other phase unchanged.
    static int getOppositePhase(int phase);

    std::vector<Ref<ParticleGlass>> glass;
};

} // namespace jf
