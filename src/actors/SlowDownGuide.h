#pragma once

#include "actors/Guide.h"

namespace jf {

// Damps the horizontal velocity of emojis inside the box on every fixed step.
class SlowDownGuide : public Guide {
public:
    static void describe(ComponentBuilder<SlowDownGuide>& b);

    // Factor applied to every particle's x velocity per step; 1 or more does nothing.
    float movementDamping = 1.0f;

    void apply(Emoji& emoji) override;
};

} // namespace jf
