#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vec2.h"

#include <vector>

namespace jf {

// Marks one point of an obstacle chain: ObstacleBorderGenerator walls the chain of these markers in the
// order they stand in the level.
class Obstacle : public Component {
public:
    static void describe(ComponentBuilder<Obstacle>& b);

    // Padding added to the mesh bounds in every axis, world units (half on each side).
    static constexpr float BORDER_PADDING = 3.0f;

    // The four corners, in world x and y, of the drawn mesh's bounds grown by BORDER_PADDING: min-min,
    // min-max, max-max, max-min (x then y). Throws when the object draws no mesh.
    std::vector<Vec2> getCollisionBorder() const;
};

} // namespace jf
