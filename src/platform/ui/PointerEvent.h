#pragma once

#include "platform/math/Vec2.h"

namespace jf {

// One pointer as the UI sees it: a finger (id = finger id) or the mouse (id = MOUSE).
struct PointerEvent {
    static constexpr int MOUSE = -1;
    int pointerId = MOUSE;
    Vec2 position;      // screen pixels, origin bottom-left, y up
    Vec2 pressPosition; // where the press began
};

} // namespace jf
