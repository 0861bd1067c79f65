/*
 * Answers a tile's questions about its place, its neighbours and its sides. Place and neighbour
 * queries go through requireMap and on to the owning map, so they need TileMap::setTile first; the
 * side queries read the tile alone.
 */
#include "tile_grid/Tile.h"

#include "tile_grid/TileMap.h"

#include <stdexcept>

namespace jf {

const TileMap& Tile::requireMap() const {
    if (map == nullptr)
        throw std::logic_error("Tile " + coord.toString() + " has not been set into a map");
    return *map;
}

std::int32_t Tile::xFromStart() const {
    return coord.x - requireMap().start.x;
}

std::int32_t Tile::yFromStart() const {
    return coord.y - requireMap().start.y;
}

Vec2 Tile::position() const {
    const TileMap& m = requireMap();
    // Converting first keeps the subtraction out of 32-bit integers, where coordinates far apart
    // could overflow.
    return {static_cast<float>(coord.x) - static_cast<float>(m.start.x),
            static_cast<float>(coord.y) - static_cast<float>(m.start.y)};
}

Tile* Tile::side(const IntVec2& direction) const {
    return requireMap().side(*this, direction.x, direction.y);
}

Tile* Tile::left() const {
    return requireMap().left(*this);
}

Tile* Tile::right() const {
    return requireMap().right(*this);
}

Tile* Tile::up() const {
    return requireMap().up(*this);
}

Tile* Tile::down() const {
    return requireMap().down(*this);
}

// Looking at one wall is enough because addWall gathers its directions in a single Wall.
Wall* Tile::getWall(const IntVec2& direction) const {
    Wall* w = wall();
    return w != nullptr && w->isForward(direction) ? w : nullptr;
}

Step* Tile::getStep(const IntVec2& direction) const {
    Step* s = step();
    return s != nullptr && (s->isForward(direction) || s->isBackward(direction)) ? s : nullptr;
}

// Compares as floats without rounding: a step listed as (0, 1) matches movement (0, -1) but not
// (0, -0.5). Negating a zero component gives -0.0, which still equals 0.
Step* Tile::getBackwardStep(Vec2 movementDirection) const {
    Step* s = step();
    if (s == nullptr)
        return nullptr;
    for (const IntVec2& d : s->directions)
        if (static_cast<float>(d.x) == -movementDirection.x && static_cast<float>(d.y) == -movementDirection.y)
            return s;
    return nullptr;
}

} // namespace jf
