#pragma once

#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "tile_grid/Door.h"
#include "tile_grid/Item.h"
#include "tile_grid/Side.h"
#include "tile_grid/Step.h"
#include "tile_grid/Wall.h"
#include "utils/IntVec2.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace jf {

class TileMap;

// One cell of a tile map: floor height, colour, an optional item and its walls, steps and doors.
// A tile is shared (std::shared_ptr) between its map and whatever shows it; its sides point back at
// it, so it is neither copied nor moved. Neighbour and from-start queries need the map the tile was
// set into and throw std::logic_error before that; neighbours beyond the map's edge throw
// std::out_of_range.
class Tile {
public:
    Tile() = default;
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    IntVec2 coord = IntVec2::zero;
    std::int32_t height = 0; // floor level
    Color color;
    TileMap* map = nullptr; // written by TileMap::setTile, cleared when that map goes away
    Ref<GameObject> gameObject;
    // Absent until the first side is added.
    std::optional<std::vector<std::unique_ptr<Side>>> sides;
    std::shared_ptr<Item> item;

    std::int32_t x() const { return coord.x; }
    std::int32_t y() const { return coord.y; }
    std::int32_t xFromStart() const;
    std::int32_t yFromStart() const;
    IntVec2 coordFromStart() const { return IntVec2::create(xFromStart(), yFromStart()); }
    // From the map start in tiles, each coordinate converted to float before subtracting.
    Vec2 position() const;

    Tile* side(const IntVec2& direction) const;
    Tile* left() const;
    Tile* right() const;
    Tile* up() const;
    Tile* down() const;

    // `other` is absent or lies at least two levels lower.
    bool isLower(const Tile* other) const { return other == nullptr || other->height + 1 < height; }

    // The first side of each kind; none when the tile has none. These never create a side.
    Step* step() const { return findSide<Step>(); }
    Wall* wall() const { return findSide<Wall>(); }
    Door* door() const { return findSide<Door>(); }

    // Adds `direction` to the tile's side of that kind, creating the side on first use.
    void addWall(const IntVec2& direction) { getSide<Wall>().directions.push_back(direction); }
    void addStep(const IntVec2& direction) { getSide<Step>().directions.push_back(direction); }
    void addDoor(const IntVec2& direction) { getSide<Door>().directions.push_back(direction); }
    void addItem(std::shared_ptr<Item> newItem) { item = std::move(newItem); }

    // The wall when it faces `direction`.
    Wall* getWall(const IntVec2& direction) const;
    // The step when it faces `direction` or its opposite.
    Step* getStep(const IntVec2& direction) const;
    // The step when one of its directions equals -movementDirection exactly, component by component.
    Step* getBackwardStep(Vec2 movementDirection) const;

private:
    const TileMap& requireMap() const;

    template <class T> T* findSide() const {
        if (!sides)
            return nullptr;
        for (const auto& s : *sides)
            if (auto* t = dynamic_cast<T*>(s.get()))
                return t;
        return nullptr;
    }
    template <class T> T& getSide() {
        if (T* existing = findSide<T>())
            return *existing;
        if (!sides)
            sides.emplace();
        auto created = std::make_unique<T>();
        created->tile = this;
        T& ref = *created;
        sides->push_back(std::move(created));
        return ref;
    }
};

} // namespace jf
