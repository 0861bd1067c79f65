#include "tile_grid/TileComponent.h"

#include "platform/content/ComponentRegistry.h"

namespace jf {

void TileComponent::describe(ComponentBuilder<TileComponent>& b) {
    // The tile is set by the code that builds the map, not by templates.
    b.name("TileComponent");
}

} // namespace jf
