#pragma once

#include "platform/core/Component.h"

namespace jf {

class Emoji;

// Base of every level element that reacts to an emoji's touch. Emojis call activate on every
// collidable of a touched object, in component order, on every solver step the contact lasts; the
// `activated` flag decides whether a touch does anything. The first touch by any emoji (player or not)
// claims the element for everyone. It lives with the emojis, so that they reach the level elements
// (which build on actors) only through it.
class Collidable : public Component {
public:
    static void describe(ComponentBuilder<Collidable>& b);

    // Returns whether this call claimed the collidable and did its work. The base version is the claim
    // itself, which every subclass runs first.
    virtual bool activate(Emoji& emoji) {
        (void)emoji;
        if (activated)
            return false;
        activated = true;
        return true;
    }
    bool isActivated() const { return activated; }
    // Re-arms the collidable (pegs do this through a delayed call named "deactivate").
    void deactivate() { activated = false; }

protected:
    bool activated = false;
};

} // namespace jf
