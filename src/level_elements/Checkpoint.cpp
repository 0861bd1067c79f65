/*
 * Passes itself to the emoji as its checkpoint, but only after the base claim succeeds, so a
 * refused touch neither plays the sound nor reaches the emoji.
 */
#include "level_elements/Checkpoint.h"

#include "actors/Emoji.h"
#include "platform/audio/SoundCue.h"
#include "platform/content/ComponentRegistry.h"

namespace jf {

bool Checkpoint::activate(Emoji& emoji) {
    if (!Collidable::activate(emoji))
        return false;
    SoundCue::playOn(gameObject(), "Claim");
    emoji.handleCheckpointTouched(this);
    return true;
}

void Checkpoint::describe(ComponentBuilder<Checkpoint>& b) {
    b.name("Checkpoint").inherits<Collidable>();
}

} // namespace jf
