#include "tile_grid/TileGridComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "tile_grid/FloorStreakManager.h"
#include "tile_grid/InputManager.h"
#include "tile_grid/TileComponent.h"

namespace jf {

void registerTileGridComponents() {
    // The tile of a TileComponent is set by the code that builds the map, not by templates.
    registerComponent<TileComponent>("TileComponent");
    registerComponent<FloorStreakManager>("FloorStreakManager")
        .field("streakPrefabMesh", &FloorStreakManager::streakPrefabMesh);
    registerComponent<InputManager>("InputManager")
        .method("stopMovingAndEnableInput", &InputManager::stopMovingAndEnableInput)
        .method("stopMovingAndDisableInput", &InputManager::stopMovingAndDisableInput);
}

} // namespace jf
