#pragma once

#include "actors/Collidable.h"
#include "platform/math/Vec3.h"

namespace jf {

// A platform that turns, the shortest way, to `targetAngle` (world Euler angles, degrees) over
// `duration` seconds when an emoji first touches it.
class RotationCollidable : public Collidable {
public:
    static void describe(ComponentBuilder<RotationCollidable>& b);

    Vec3 targetAngle;
    float duration = 1.0f; // seconds

    bool activate(Emoji& emoji) override;
};

} // namespace jf
