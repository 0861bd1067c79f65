#include "actors/SlowDownGuide.h"

#include "actors/Emoji.h"

namespace jf {

void SlowDownGuide::apply(Emoji& emoji) {
    emoji.slowdown(movementDamping);
}

} // namespace jf
