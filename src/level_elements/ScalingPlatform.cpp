/*
 * Reads the current x scale once and builds a looping sequence from it at start: grow, hold,
 * shrink. Destruction kills the sequence.
 */
#include "level_elements/ScalingPlatform.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/tween/Tweens.h"

namespace jf {

void ScalingPlatform::start() {
    // The way back needs this value, and it has to be read before growing changes it.
    float s0 = transform().localScale().x;
    sequence_ = tween::sequence(this);
    auto grow = tween::scaleX(transform(), length, durationForward);
    grow->setEase(easeForward);
    auto shrink = tween::scaleX(transform(), s0, durationBackward);
    shrink->setEase(easeBackward);
    // From x scale 1 the defaults go to 5 in one second and straight back to 1 in the next, as
    // delay is 0.
    sequence_->append(grow).appendInterval(delay).append(shrink);
    sequence_->setLoops(-1);
}

void ScalingPlatform::onDestroy() {
    if (sequence_)
        sequence_->kill(false);
    sequence_.reset();
}

void ScalingPlatform::describe(ComponentBuilder<ScalingPlatform>& b) {
    b.name("ScalingPlatform")
        .field("length", &ScalingPlatform::length)
        .field("durationForward", &ScalingPlatform::durationForward)
        .field("durationBackward", &ScalingPlatform::durationBackward)
        .field("delay", &ScalingPlatform::delay)
        .field("easeForward", &ScalingPlatform::easeForward)
        .field("easeBackward", &ScalingPlatform::easeBackward);
}

} // namespace jf
