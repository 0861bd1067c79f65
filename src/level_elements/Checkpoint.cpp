#include "level_elements/Checkpoint.h"

#include "actors/Emoji.h"

namespace jf {

bool Checkpoint::activate(Emoji& emoji) {
    if (!Collidable::activate(emoji))
        return false;
    emoji.handleCheckpointTouched(this);
    return true;
}

} // namespace jf
