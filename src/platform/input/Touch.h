#pragma once

#include "platform/math/Vec2.h"

namespace jf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions are window pixels with the origin at the bottom-left corner and
// y growing upwards; deltaPosition is the motion since the last frame (or, read by a fixed step, since
// the last fixed step).
struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

} // namespace jf
