#pragma once

#include "tile_grid/Tile.h"
#include "utils/IntVec2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace jf {

// A level on a square grid: tileMatrix[x][y] holds the tile of column x, row y, or none.
// Up is +y, right is +x. Coordinates outside 0..width-1 / 0..height-1 are a caller error and
// throw std::out_of_range naming the coordinate and the map size.
class TileMap {
public:
    TileMap(std::int32_t width, std::int32_t height);
    ~TileMap();
    TileMap(const TileMap&) = delete;
    TileMap& operator=(const TileMap&) = delete;

    std::vector<std::vector<std::shared_ptr<Tile>>> tileMatrix;
    IntVec2 start = IntVec2::zero; // origin of all from-start values
    IntVec2 end = IntVec2::zero;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // Stores the tile in its coord's slot (replacing what was there) and makes this its map. A
    // coordinate outside the map throws and leaves both the map and the tile unchanged.
    void setTile(std::shared_ptr<Tile> tile);
    Tile* get(std::int32_t x, std::int32_t y) const;
    Tile* startTile() const { return get(start.x, start.y); }
    Tile* endTile() const { return get(end.x, end.y); }

    // The slot at tile.coord + (x, y).
    Tile* side(const Tile& tile, std::int32_t x, std::int32_t y) const;
    Tile* left(const Tile& tile) const { return side(tile, -1, 0); }
    Tile* right(const Tile& tile) const { return side(tile, 1, 0); }
    Tile* up(const Tile& tile) const { return side(tile, 0, 1); }
    Tile* down(const Tile& tile) const { return side(tile, 0, -1); }

private:
    void requireInside(std::int64_t x, std::int64_t y, const char* what) const;

    std::int32_t width_;
    std::int32_t height_;
    // Every tile ever set here, so that their `map` is cleared when this map goes away.
    std::vector<std::weak_ptr<Tile>> adopted_;
};

} // namespace jf
