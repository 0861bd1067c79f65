#pragma once

#include "platform/core/GameObject.h"
#include "tile_grid/Side.h"

namespace jf {

// A door in the tile's edge; isStart marks the level's entry door (both carried for the builder).
class Door : public Side {
public:
    bool isStart = false;
    Ref<GameObject> gameObject;
};

} // namespace jf
