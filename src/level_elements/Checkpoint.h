#pragma once

#include "actors/Emoji.h"
#include "level_elements/Collidable.h"

namespace jf {

// The respawn point of the emoji that first touches it.
class Checkpoint : public Collidable {
public:
    bool activate(Emoji& emoji) override {
        if (!Collidable::activate(emoji))
            return false;
        emoji.handleCheckpointTouched(this);
        return true;
    }
};

} // namespace jf
