/*
 * Passes its three settings unchanged to Emoji::move and keeps no state between calls, so the
 * push, the speed limit and the direction test are all worked out there.
 */
#include "actors/MoveForwardGuide.h"

#include "actors/Emoji.h"
#include "platform/content/ComponentRegistry.h"

namespace jf {

void MoveForwardGuide::apply(Emoji& emoji) {
    emoji.move(forward, speedLimit, applyForceOnlyIfMovingInSameDirection);
}

void MoveForwardGuide::describe(ComponentBuilder<MoveForwardGuide>& b) {
    b.name("MoveForwardGuide")
        .inherits<Guide>()
        .field("forward", &MoveForwardGuide::forward)
        .field("speedLimit", &MoveForwardGuide::speedLimit)
        .field("applyForceOnlyIfMovingInSameDirection", &MoveForwardGuide::applyForceOnlyIfMovingInSameDirection);
}

} // namespace jf
