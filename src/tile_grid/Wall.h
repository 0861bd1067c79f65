#pragma once

#include "tile_grid/Side.h"

namespace jf {

// A wall that blocks movement in its directions.
class Wall : public Side {};

} // namespace jf
