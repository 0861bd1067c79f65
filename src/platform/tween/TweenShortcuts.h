#pragma once

#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/tween/Tweens.h"

#include <functional>
#include <memory>

// Ready-made tweens for transforms and colours. Transform tweens target the transform (killed with
// tween::kill(transform), dropped when its object is destroyed); colour tweens take a getter and setter
// of the colour and the target that owns it (a material, a UI graphic, a component).
namespace jf::tween {

// World position x or y to `end`, the other coordinates left as they are at each step.
std::shared_ptr<FloatTween> moveX(Transform& transform, float end, float duration);
std::shared_ptr<FloatTween> moveY(Transform& transform, float end, float duration);
std::shared_ptr<Vec3Tween> move(Transform& transform, Vec3 end, float duration);
// Local position y to `end`.
std::shared_ptr<FloatTween> localMoveY(Transform& transform, float end, float duration);
// World rotation to the Euler angles `degrees`, the shortest way (never more than half a turn).
std::shared_ptr<RotationTween> rotate(Transform& transform, Vec3 degrees, float duration);
std::shared_ptr<RotationTween> localRotate(Transform& transform, Vec3 degrees, float duration);
// Local scale: x only, all axes to one value, or to a vector.
std::shared_ptr<FloatTween> scaleX(Transform& transform, float end, float duration);
std::shared_ptr<Vec3Tween> scale(Transform& transform, float end, float duration);
std::shared_ptr<Vec3Tween> scale(Transform& transform, Vec3 end, float duration);

using ColorGetter = std::function<Color()>;
using ColorSetter = std::function<void(Color)>;

// The whole colour (r, g, b, a) to `end`: material colour, a named colour property, a graphic's colour.
std::shared_ptr<ColorTween> color(ColorGetter getter, ColorSetter setter, Color end, float duration,
                                  TweenTarget target);
// Alpha only: each step reads the current colour and writes it back with the tweened alpha, so
// r, g and b stay whatever they are meanwhile.
std::shared_ptr<FloatTween> fade(ColorGetter getter, ColorSetter setter, float endAlpha, float duration,
                                 TweenTarget target);
// A float property (a UI anchored x, a spring target, ...): the same as tween::to.
std::shared_ptr<FloatTween> value(std::function<float()> getter, std::function<void(float)> setter, float end,
                                  float duration, TweenTarget target);

} // namespace jf::tween
