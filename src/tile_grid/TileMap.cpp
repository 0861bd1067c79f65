/*
 * Keeps tiles in a bounds-checked grid and maintains each stored tile's pointer back to its map.
 * Lookups check the coordinate before indexing and return null for an empty slot.
 */
#include "tile_grid/TileMap.h"

#include <stdexcept>
#include <string>

namespace jf {

TileMap::TileMap(std::int32_t width, std::int32_t height) : width_(width), height_(height) {
    // Must come before the casts below, which would turn -1 into an enormous unsigned size.
    if (width < 0 || height < 0)
        throw std::invalid_argument("TileMap: a size of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " is negative");
    tileMatrix.assign(static_cast<std::size_t>(width),
                      std::vector<std::shared_ptr<Tile>>(static_cast<std::size_t>(height)));
}

TileMap::~TileMap() {
    // Tiles can outlive the map through other shared owners. One that has since been set into
    // another map keeps that map's pointer, and one already freed fails to lock and is skipped.
    for (const auto& weak : adopted_)
        if (auto tile = weak.lock(); tile && tile->map == this)
            tile->map = nullptr;
}

void TileMap::requireInside(std::int64_t x, std::int64_t y, const char* what) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range(std::string("TileMap::") + what + ": (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside the " + std::to_string(width_) + " x " + std::to_string(height_) +
                                " map");
}

void TileMap::setTile(std::shared_ptr<Tile> tile) {
    if (!tile)
        throw std::invalid_argument("TileMap::setTile: no tile given");
    // Runs before the first write, so a rejected tile is left untouched.
    requireInside(tile->coord.x, tile->coord.y, "setTile");
    tile->map = this;
    adopted_.push_back(tile);
    // std::move is only a cast here; both indices are read from the tile before the assignment
    // empties the pointer.
    tileMatrix[static_cast<std::size_t>(tile->coord.x)][static_cast<std::size_t>(tile->coord.y)] = std::move(tile);
}

Tile* TileMap::get(std::int32_t x, std::int32_t y) const {
    requireInside(x, y, "get");
    return tileMatrix[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].get();
}

Tile* TileMap::side(const Tile& tile, std::int32_t x, std::int32_t y) const {
    // In 64 bits, so a coordinate at the int limit plus an offset is reported, not wrapped.
    const std::int64_t sx = static_cast<std::int64_t>(tile.coord.x) + x;
    const std::int64_t sy = static_cast<std::int64_t>(tile.coord.y) + y;
    requireInside(sx, sy, "side");
    return tileMatrix[static_cast<std::size_t>(sx)][static_cast<std::size_t>(sy)].get();
}

} // namespace jf
