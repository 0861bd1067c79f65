#pragma once

#include "actors/Collidable.h"

namespace jf {

// Kills every emoji that touches it, on every touch; the claim only tells the first touch apart.
class SpikeCollidable : public Collidable {
public:
    static void describe(ComponentBuilder<SpikeCollidable>& b);

    bool activate(Emoji& emoji) override;
};

} // namespace jf
