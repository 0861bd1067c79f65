/*
 * Starts one rotation tween when the base class accepts the touch; a refused touch returns before
 * it.
 */
#include "level_elements/RotationCollidable.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/tween/TweenShortcuts.h"

namespace jf {

bool RotationCollidable::activate(Emoji& emoji) {
    if (!Collidable::activate(emoji))
        return false;
    // Once started, the turn runs by itself: no handle to it is kept here.
    tween::rotate(transform(), targetAngle, duration);
    return true;
}

void RotationCollidable::describe(ComponentBuilder<RotationCollidable>& b) {
    b.name("RotationCollidable")
        .inherits<Collidable>()
        .field("targetAngle", &RotationCollidable::targetAngle)
        .field("duration", &RotationCollidable::duration);
}

} // namespace jf
