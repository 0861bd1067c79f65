#pragma once

#include "platform/core/GameObject.h"
#include "platform/math/Rect.h"
#include "platform/math/Vec2.h"
#include "utils/IntVec2.h"

#include <cstdint>
#include <memory>

namespace jf {

class StreakCanvas;

// One straight painted run of the floor trail, from the tile where the run began (`start`) to the
// tile reached (`end`), both relative to the map start, stretched by `modPosition` (the piece's
// progress past the centre of `end`, in tiles).
class Streak {
public:
    // Inset unit: the drawn rectangle stays 2 * margin = 0.1 tiles inside its cells on every side.
    static inline float margin = 0.05f;

    Streak(IntVec2 start, IntVec2 end, std::int32_t height, IntVec2 movementDirection,
           std::shared_ptr<StreakCanvas> canvas);

    std::int32_t height;
    IntVec2 start;
    IntVec2 end;
    Vec2 modPosition;
    IntVec2 movementDirection;
    Ref<GameObject> plane;

    // The rectangle to draw in the plane's local space (x along x, y along z), in tiles.
    Rect getRect() const;
    void getRect(float& x, float& y, float& width, float& height) const;
    // Rebuilds the drawn rectangle on `plane`. Throws std::logic_error when the plane is gone.
    void updateMesh();

private:
    std::shared_ptr<StreakCanvas> canvas_;
};

} // namespace jf
