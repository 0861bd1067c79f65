/*
 * Passes its damping factor to Emoji::slowdown on each apply, so the effect compounds: a factor of
 * 0.9 leaves 0.81 after two steps.
 */
#include "actors/SlowDownGuide.h"

#include "actors/Emoji.h"
#include "platform/content/ComponentRegistry.h"

namespace jf {

void SlowDownGuide::apply(Emoji& emoji) {
    emoji.slowdown(movementDamping);
}

void SlowDownGuide::describe(ComponentBuilder<SlowDownGuide>& b) {
    b.name("SlowDownGuide").inherits<Guide>().field("movementDamping", &SlowDownGuide::movementDamping);
}

} // namespace jf
