/*
 * Names the component and exposes its re-arming method to calls by name.
 */
#include "actors/Collidable.h"

#include "platform/content/ComponentRegistry.h"

namespace jf {

void Collidable::describe(ComponentBuilder<Collidable>& b) {
    b.name("Collidable").method("deactivate", &Collidable::deactivate);
}

} // namespace jf
