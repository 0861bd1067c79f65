#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vec3.h"

namespace jf {

// Turns its object about its own axes at a steady rate, every frame; by default about y.
class RotatingItem : public Component {
public:
    static void describe(ComponentBuilder<RotatingItem>& b);

    static constexpr float DEGREES_PER_SECOND = 50.0f; // per unit of rotationNormal

    Vec3 rotationNormal{0, 0, 0}; // rate factors about x, y, z; zero means (0, 1, 0)

    void start() override;
    void update() override;
};

} // namespace jf
