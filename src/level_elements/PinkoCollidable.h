#pragma once

#include "actors/Collidable.h"
#include "platform/content/Template.h"

namespace jf {

// A peg that takes three hits. Each counted hit spawns the effect; after the first and second the peg
// re-arms 0.75 s later (touches in between are ignored). The third pushes the touching emoji away,
// drops the peg with a random shove and spin, and removes it 2 s later. The first two hits play the
// object's "Hit" SoundCue, the third its "Break" one.
class PinkoCollidable : public Collidable {
public:
    static void describe(ComponentBuilder<PinkoCollidable>& b);

    Prefab effect;

    static constexpr int HITS_TO_BREAK = 3;
    static constexpr float REARM_SECONDS = 0.75f;
    // Length of the impulse that pushes the emoji off the breaking peg.
    static constexpr float PUSH_IMPULSE = 1000.0f;
    // World z of the hit effect: just behind the plane the emojis move in (the camera looks along +z).
    static constexpr float EFFECT_Z = 0.9f;
    static constexpr float REMOVE_AFTER_FALL_SECONDS = 2.0f;

    bool activate(Emoji& emoji) override;
    int getHitCount() const { return hitCount; }

private:
    void breakAway(Emoji& emoji);

    int hitCount = 0;
};

} // namespace jf
