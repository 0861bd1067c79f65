#pragma once

namespace jf {

class Transform;

// Fades every graphic of the subtree under `from`: a negative targetAlpha fades each one in from 0 to
// the alpha it had; otherwise to targetAlpha over `seconds`, or at once when `seconds` <= 0.
void fadeGraphics(Transform& from, float targetAlpha, float seconds);

} // namespace jf
