#pragma once

#include <cstdint>

namespace jf {

// What lies on a tile.
enum class ItemType : std::int32_t { Diamond = 0, Mushroom = 1, Key = 2, Powerup = 3 };

} // namespace jf
