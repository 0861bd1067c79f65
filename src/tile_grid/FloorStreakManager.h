#pragma once

#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "tile_grid/Streak.h"
#include "utils/IntVec2.h"

#include <memory>
#include <vector>

namespace jf {

class StreakCanvas;
class Tile;

// Keeps the painted trail of a piece sliding over the tile grid: a chain of streaks, oldest first,
// the last one being extended. The same run travelled back the other way is not painted twice.
class FloorStreakManager : public Component {
public:
    static void describe(ComponentBuilder<FloorStreakManager>& b);

    FloorStreakManager();

    // Copied for every streak; needs a mesh filter and a mesh renderer.
    Prefab streakPrefabMesh;
    // Draws the streaks; the engine's renderer unless a test or tool puts its own here.
    std::shared_ptr<StreakCanvas> canvas;

    // The piece is on `tile`, `modPosition` tiles past its centre, moving in `movementDirection`.
    // `color` is passed on but not used: every streak has the same paint colour. Throws
    // std::invalid_argument for an absent tile.
    void move(const Tile* tile, Vec2 modPosition, IntVec2 movementDirection, Color color);

    const std::vector<std::shared_ptr<Streak>>& streaks() const { return streaks_; }

private:
    Streak& createNewStreak(IntVec2 start, IntVec2 end, IntVec2 movementDirection, std::int32_t height, Color color);
    void popStreakIfSameOneExists();

    std::vector<std::shared_ptr<Streak>> streaks_;
};

} // namespace jf
