#pragma once

#include "actors/Collidable.h"
#include "platform/content/Template.h"

namespace jf {

// A diamond only the player's emoji can collect. Its soft-body collider takes the non-player phase, so
// non-player emojis pass through it and the player's emoji bumps into it. Collecting it plays the
// object's "Collect" SoundCue.
class DiamondCollidable : public Collidable {
public:
    static void describe(ComponentBuilder<DiamondCollidable>& b);

    // Created where the diamond was collected, beside the diamond (same parent).
    Prefab onCollectedEffectPrefab;

    // The particle phase of non-player emojis; the player's emoji uses 1.
    static constexpr int NON_PLAYER_PHASE = 2;

    void start() override;
    bool activate(Emoji& emoji) override;
};

} // namespace jf
