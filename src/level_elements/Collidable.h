#pragma once

#include "platform/core/Component.h"

namespace jf {

class Emoji;

// Base of every level element that reacts to an emoji's touch. The first touch by any emoji claims
// it for everyone; subclasses decide what a touch does.
class Collidable : public Component {
public:
    // Returns whether this call claimed the collidable. The base version is the claim itself.
    virtual bool activate(Emoji& emoji) {
        (void)emoji;
        if (activated)
            return false;
        activated = true;
        return true;
    }
    bool isActivated() const { return activated; }
    void deactivate() { activated = false; }

protected:
    bool activated = false;
};

} // namespace jf
