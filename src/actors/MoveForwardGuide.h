#pragma once

#include "actors/Guide.h"

namespace jf {

// Pushes emojis along `forward` (x and y; z unused) up to a horizontal speed of 8 x `speedLimit`.
class MoveForwardGuide : public Guide {
public:
    static void describe(ComponentBuilder<MoveForwardGuide>& b);

    Vec3 forward;
    // Ratio of the speed limit: the limit is 8 x speedLimit units/s; 0 or less means no limit.
    float speedLimit = 0.0f;
    // Act only on bodies already moving along forward.x faster than |forward.x|.
    bool applyForceOnlyIfMovingInSameDirection = false;

    void apply(Emoji& emoji) override;
};

} // namespace jf
