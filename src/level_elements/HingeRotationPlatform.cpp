#include "level_elements/HingeRotationPlatform.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

#include <memory>
#include <stdexcept>

namespace jf {

void HingeRotationPlatform::start() {
    hinge = getComponent<HingeJoint>();
    if (!hinge)
        throw std::runtime_error("HingeRotationPlatform: no HingeJoint on '" + gameObject().name() + "'");
    // One record shared by every step: only its target changes, force and damper stay as authored.
    auto spring = std::make_shared<JointSpring>(hinge->spring);

    sequence = tween::sequence(this);
    if (angles.size() != delays.size())
        throw std::runtime_error("Angle deltas and delays lists must be same size");

    float total = 0.0f;
    for (size_t i = 0; i < angles.size(); ++i) {
        float angle = angles[i];
        sequence->appendCallback([this, spring, angle] {
            spring->targetPosition = angle;
            if (HingeJoint* h = hinge.get())
                h->spring = *spring;
        });
        sequence->appendInterval(delays[i]);
        total += delays[i];
    }
    // A cycle that takes no time cannot repeat forever; it plays once and the last angle stays.
    if (total > 0.0f)
        sequence->setLoops(-1);
}

void HingeRotationPlatform::onDestroy() {
    if (sequence) {
        sequence->kill(false);
        sequence.reset();
    }
}

void HingeRotationPlatform::describe(ComponentBuilder<HingeRotationPlatform>& b) {
    b.name("HingeRotationPlatform")
        .field("angles", &HingeRotationPlatform::angles)
        .field("delays", &HingeRotationPlatform::delays);
}

} // namespace jf
