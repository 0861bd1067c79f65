#pragma once

#include "actors/Collidable.h"

namespace jf {

// The respawn point of the emojis: the first emoji to touch it makes it its checkpoint; later touches,
// by that emoji or any other, do nothing. The claim plays the object's "Claim" SoundCue.
class Checkpoint : public Collidable {
public:
    static void describe(ComponentBuilder<Checkpoint>& b);

    bool activate(Emoji& emoji) override;
};

} // namespace jf
