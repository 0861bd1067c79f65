#include "level_elements/SpikeCollidable.h"

#include "actors/Emoji.h"

namespace jf {

bool SpikeCollidable::activate(Emoji& emoji) {
    emoji.die();
    return Collidable::activate(emoji);
}

} // namespace jf
