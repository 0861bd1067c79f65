#pragma once

#include "platform/core/GameObject.h"
#include "tile_grid/Side.h"

namespace jf {

// A step up or down from the tile in its directions; gameObject shows it (carried for the builder).
class Step : public Side {
public:
    Ref<GameObject> gameObject;
};

} // namespace jf
