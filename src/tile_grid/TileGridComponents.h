#pragma once

namespace jf {

// Describes TileComponent, FloorStreakManager and InputManager to the template loader.
void registerTileGridComponents();

} // namespace jf
