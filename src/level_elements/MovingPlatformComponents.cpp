#include "level_elements/MovingPlatformComponents.h"

#include "level_elements/BalanceHingeJoint.h"
#include "level_elements/ConstantTransformRotation.h"
#include "level_elements/GearRotation.h"
#include "level_elements/HingeRotationPlatform.h"
#include "level_elements/MovingPlatform.h"
#include "level_elements/PathMovingPlatform.h"
#include "level_elements/RotatingItem.h"
#include "level_elements/RotationPeriodic90DegreesPlatform.h"
#include "level_elements/ScalingPlatform.h"
#include "platform/content/ComponentRegistry.h"

namespace jf {

void registerMovingPlatformComponents() {
    registerComponent<BalanceHingeJoint>("BalanceHingeJoint");
    registerComponent<ConstantTransformRotation>("ConstantTransformRotation")
        .field("rotationNormal", &ConstantTransformRotation::rotationNormal);
    registerComponent<GearRotation>("GearRotation").field("angleVelocity", &GearRotation::angleVelocity);
    registerComponent<HingeRotationPlatform>("HingeRotationPlatform")
        .field("angles", &HingeRotationPlatform::angles)
        .field("delays", &HingeRotationPlatform::delays);
    registerComponent<MovingPlatform>("MovingPlatform")
        .field("isHorizontal", &MovingPlatform::isHorizontal)
        .field("length", &MovingPlatform::length)
        .field("duration", &MovingPlatform::duration);
    registerComponent<PathMovingPlatform>("PathMovingPlatform")
        .field("pathSource", &PathMovingPlatform::pathSource)
        .field("duration", &PathMovingPlatform::duration)
        .field("endOfPathInstruction", &PathMovingPlatform::endOfPathInstruction)
        .field("ease", &PathMovingPlatform::ease);
    registerComponent<RotatingItem>("RotatingItem").field("rotationNormal", &RotatingItem::rotationNormal);
    registerComponent<RotationPeriodic90DegreesPlatform>("RotationPeriodic90DegreesPlatform");
    registerComponent<ScalingPlatform>("ScalingPlatform")
        .field("length", &ScalingPlatform::length)
        .field("durationForward", &ScalingPlatform::durationForward)
        .field("durationBackward", &ScalingPlatform::durationBackward)
        .field("delay", &ScalingPlatform::delay)
        .field("easeForward", &ScalingPlatform::easeForward)
        .field("easeBackward", &ScalingPlatform::easeBackward);
}

} // namespace jf
