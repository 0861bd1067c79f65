#include "actors/MoveForwardGuide.h"

#include "actors/Emoji.h"

namespace jf {

void MoveForwardGuide::apply(Emoji& emoji) {
    emoji.move(forward, speedLimit, applyForceOnlyIfMovingInSameDirection);
}

} // namespace jf
