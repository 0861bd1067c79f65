#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vec3.h"

namespace jf {

// Turns its object about its own axes at a steady rate, in the fixed step.
class ConstantTransformRotation : public Component {
public:
    static void describe(ComponentBuilder<ConstantTransformRotation>& b);

    static constexpr float DEGREES_PER_SECOND = 50.0f; // per unit of rotationNormal

    Vec3 rotationNormal{0, 0, 0}; // rate factors about x, y, z

    void fixedUpdate() override;
};

} // namespace jf
