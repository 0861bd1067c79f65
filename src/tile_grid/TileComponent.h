#pragma once

#include "platform/core/Component.h"
#include "tile_grid/Tile.h"

#include <memory>

namespace jf {

// Marks a scene object as the picture of a tile; `tile` is set by whoever builds the scene.
class TileComponent : public Component {
public:
    static void describe(ComponentBuilder<TileComponent>& b);

    std::shared_ptr<Tile> tile;
};

} // namespace jf
