#include "level_elements/RotationCollidable.h"

#include "platform/tween/TweenShortcuts.h"

namespace jf {

bool RotationCollidable::activate(Emoji& emoji) {
    if (!Collidable::activate(emoji))
        return false;
    tween::rotate(transform(), targetAngle, duration);
    return true;
}

} // namespace jf
