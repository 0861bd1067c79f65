#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "tile_grid/ItemType.h"

namespace jf {

// An item lying on a tile, and the scene object that shows it (carried for the level builder).
class Item {
public:
    ItemType type = ItemType::Diamond;
    Ref<GameObject> gameObject;
};

} // namespace jf
