/*
 * Builds one endlessly looping tween sequence at start, out by the length and back again, and
 * kills it when the component is destroyed; there is no per-frame code here.
 */
#include "level_elements/MovingPlatform.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/tween/Tweens.h"

namespace jf {

void MovingPlatform::start() {
    // Both targets are absolute and come from this one reading, so the way back ends where the
    // level placed the object: x = 3 with length 4 goes to 7 and returns to 3.
    Vec3 p = transform().position();
    sequence_ = tween::sequence(this);
    std::shared_ptr<FloatTween> out, back;
    if (isHorizontal) {
        out = tween::moveX(transform(), p.x + length, duration);
        back = tween::moveX(transform(), p.x, duration);
    } else {
        out = tween::moveY(transform(), p.y + length, duration);
        back = tween::moveY(transform(), p.y, duration);
    }
    out->setEase(Ease::InOutSine);
    back->setEase(Ease::InOutSine);
    sequence_->append(out).append(back);
    sequence_->setLoops(-1);
}

void MovingPlatform::onDestroy() {
    if (sequence_)
        sequence_->kill(false);
    sequence_.reset();
}

void MovingPlatform::describe(ComponentBuilder<MovingPlatform>& b) {
    b.name("MovingPlatform")
        .field("isHorizontal", &MovingPlatform::isHorizontal)
        .field("length", &MovingPlatform::length)
        .field("duration", &MovingPlatform::duration);
}

} // namespace jf
