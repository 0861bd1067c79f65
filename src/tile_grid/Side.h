#pragma once

#include "utils/IntVec2.h"

#include <vector>

namespace jf {

class Tile;

// Something on a tile's edge (a wall, step or door) that applies in the listed grid directions.
// Duplicated directions are allowed. Owned by its tile; `tile` points back at it.
class Side {
public:
    virtual ~Side() = default;

    std::vector<IntVec2> directions;
    Tile* tile = nullptr;

    // Some direction equals movementDirection.
    bool isForward(const IntVec2& movementDirection) const;
    // Some direction equals -movementDirection.
    bool isBackward(const IntVec2& movementDirection) const;
    bool isForwardOrBackward(const IntVec2& movementDirection) const;
};

} // namespace jf
