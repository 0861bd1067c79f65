/*
 * Registers the descriptor's references under the names level content uses for them; the class has
 * no behaviour of its own.
 */
#include "game_flow/LevelDescriptor.h"

#include "platform/content/ComponentRegistry.h"

namespace jf {

void LevelDescriptor::describe(ComponentBuilder<LevelDescriptor>& b) {
    // Content refers to these strings, not to the C++ members, so changing one breaks templates
    // that use it.
    b.name("LevelDescriptor")
        .field("inputManager", &LevelDescriptor::inputManager)
        .field("streakManager", &LevelDescriptor::streakManager)
        .field("diamondParticle", &LevelDescriptor::diamondParticle)
        .field("floorSlideParticle", &LevelDescriptor::floorSlideParticle)
        .field("step", &LevelDescriptor::step)
        .field("door", &LevelDescriptor::door)
        .field("confetti", &LevelDescriptor::confetti)
        .field("lockEffect", &LevelDescriptor::lockEffect);
}

} // namespace jf
