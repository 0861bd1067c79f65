#pragma once

#include "actors/Collidable.h"
#include "platform/core/Object.h"

namespace jf {

class RigidBody;

// A hinged platform held by its hinge limits until an emoji first touches this element; `delay`
// seconds later the limits come off and the platform swings open under gravity, with the object's
// "Open" SoundCue.
class PlatformOpenCollidable : public Collidable {
public:
    static void describe(ComponentBuilder<PlatformOpenCollidable>& b);

    // The platform; its object carries the hinge joint.
    Ref<RigidBody> rb;
    float delay = 0.0f; // seconds between the touch and the opening

    bool activate(Emoji& emoji) override;
    // Releases the platform. Runs through the delayed call "open" that activate schedules.
    void open();
};

} // namespace jf
