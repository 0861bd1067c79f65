/*
 * Splits the opening in two: an accepted touch only schedules a delayed call, and that call finds
 * the hinge beside the referenced body and switches its limits off.
 */
#include "level_elements/PlatformOpenCollidable.h"

#include "platform/audio/SoundCue.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"

#include <stdexcept>

namespace jf {

bool PlatformOpenCollidable::activate(Emoji& emoji) {
    if (!Collidable::activate(emoji))
        return false;
    // The call goes by name, so this string must match the one given to method() in describe.
    invoke("open", delay);
    return true;
}

void PlatformOpenCollidable::open() {
    RigidBody* body = rb.get();
    // The reference is checked only now, so a platform set up without one throws when it opens,
    // not at the touch.
    if (!body)
        throw std::runtime_error("PlatformOpenCollidable on '" + gameObject().name() + "' has no rb to open");
    auto* hinge = body->getComponent<HingeJoint>();
    if (!hinge)
        throw std::runtime_error("PlatformOpenCollidable on '" + gameObject().name() + "': '" +
                                 body->gameObject().name() + "' has no HingeJoint");
    hinge->useLimits = false;
    SoundCue::playOn(gameObject(), "Open");
}

void PlatformOpenCollidable::describe(ComponentBuilder<PlatformOpenCollidable>& b) {
    b.name("PlatformOpenCollidable")
        .inherits<Collidable>()
        .field("rb", &PlatformOpenCollidable::rb)
        .field("delay", &PlatformOpenCollidable::delay)
        .method("open", &PlatformOpenCollidable::open);
}

} // namespace jf
