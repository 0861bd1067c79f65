/*
 * Queues four turn-and-rest pairs in one looping tween sequence at start and kills the sequence on
 * destruction.
 */
#include "level_elements/RotationPeriodic90DegreesPlatform.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/tween/Tweens.h"

namespace jf {

void RotationPeriodic90DegreesPlatform::start() {
    sequence_ = tween::sequence(this);
    for (int quarter = 1; quarter <= 4; ++quarter) {
        // The fourth target, 360, is the same orientation as 0, so a cycle ends a quarter turn
        // before the first target, 90.
        sequence_->append(tween::rotate(transform(), {0.0f, 0.0f, 90.0f * static_cast<float>(quarter)}, TURN_SECONDS));
        sequence_->appendInterval(REST_SECONDS);
    }
    sequence_->setLoops(-1);
}

void RotationPeriodic90DegreesPlatform::onDestroy() {
    if (sequence_)
        sequence_->kill(false);
    sequence_.reset();
}

void RotationPeriodic90DegreesPlatform::describe(ComponentBuilder<RotationPeriodic90DegreesPlatform>& b) {
    b.name("RotationPeriodic90DegreesPlatform");
}

} // namespace jf
