/*
 * Kills before asking the base class for its claim, so a claim that is refused does not spare the
 * emoji.
 */
#include "level_elements/SpikeCollidable.h"

#include "actors/Emoji.h"
#include "platform/content/ComponentRegistry.h"

namespace jf {

bool SpikeCollidable::activate(Emoji& emoji) {
    emoji.die();
    return Collidable::activate(emoji);
}

void SpikeCollidable::describe(ComponentBuilder<SpikeCollidable>& b) {
    b.name("SpikeCollidable").inherits<Collidable>();
}

} // namespace jf
