/*
 * Registers nine component types with the template loader in one call, behind a flag that lets it
 * run once per process.
 */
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

#include <mutex>

namespace jf {

void registerMovingPlatformComponents() {
    static std::once_flag once;
    // Later calls return without registering. Concurrent callers wait for the first; if it throws,
    // the flag stays unset and the next call tries again.
    std::call_once(
        once,
        registerTypes<BalanceHingeJoint, ConstantTransformRotation, GearRotation, HingeRotationPlatform, MovingPlatform,
                      PathMovingPlatform, RotatingItem, RotationPeriodic90DegreesPlatform, ScalingPlatform>);
}

} // namespace jf
