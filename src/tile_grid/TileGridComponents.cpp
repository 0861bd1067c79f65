/*
 * Registers the tile grid's component types once per process; repeated calls do nothing, and
 * concurrent ones wait for the first to finish.
 */
#include "tile_grid/TileGridComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "tile_grid/FloorStreakManager.h"
#include "tile_grid/InputManager.h"
#include "tile_grid/TileComponent.h"

#include <mutex>

namespace jf {

void registerTileGridComponents() {
    static std::once_flag once;
    std::call_once(once, registerTypes<TileComponent, FloorStreakManager, InputManager>);
}

} // namespace jf
