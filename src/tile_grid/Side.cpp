/*
 * Matches a movement direction against the side's direction list: the backward test negates the
 * direction and looks for that instead. An empty list matches nothing, and a repeated direction
 * does not change the answer.
 */
#include "tile_grid/Side.h"

#include <algorithm>

namespace jf {

bool Side::isForward(const IntVec2& movementDirection) const {
    return std::any_of(directions.begin(), directions.end(),
                       [&](const IntVec2& d) { return d.equals(movementDirection); });
}

bool Side::isBackward(const IntVec2& movementDirection) const {
    return isForward(-movementDirection);
}

bool Side::isForwardOrBackward(const IntVec2& movementDirection) const {
    const IntVec2 back = -movementDirection;
    return std::any_of(directions.begin(), directions.end(),
                       [&](const IntVec2& d) { return d.equals(movementDirection) || d.equals(back); });
}

} // namespace jf
