#include "tile_grid/FloorStreakManager.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "tile_grid/StreakCanvas.h"
#include "tile_grid/Tile.h"
#include "utils/ColorUtils.h"

#include <stdexcept>
#include <string>

namespace jf {

namespace {
// Paint of every streak (a light sand colour), independent of the colour the caller passes.
constexpr const char* STREAK_COLOR = "0xfcdab6";
// The streak plane floats this far above its floor level, in world units.
constexpr float PLANE_LIFT = 0.1f;
} // namespace

FloorStreakManager::FloorStreakManager() : canvas(StreakCanvas::engine()) {}

void FloorStreakManager::move(const Tile* tile, Vec2 modPosition, IntVec2 movementDirection, Color color) {
    if (tile == nullptr)
        throw std::invalid_argument("FloorStreakManager::move: no tile given");
    const IntVec2 here = tile->coordFromStart();
    IntVec2 start = here;
    if (!streaks_.empty()) {
        // Held here, so the values stay readable even if the pop below removes it from the chain.
        std::shared_ptr<Streak> last = streaks_.back();
        if (last->movementDirection == movementDirection && last->height == tile->height) {
            last->end = here;
            last->modPosition = modPosition;
            last->updateMesh();
            return;
        }
        last->modPosition = Vec2{0.0f, 0.0f};
        last->updateMesh();
        popStreakIfSameOneExists();
        // A turn on the same level goes on from the corner tile; a change of level starts afresh.
        start = last->height == tile->height ? last->end : here;
    }
    createNewStreak(start, here, movementDirection, tile->height, color);
}

Streak& FloorStreakManager::createNewStreak(IntVec2 start, IntVec2 end, IntVec2 movementDirection, std::int32_t height,
                                            Color color) {
    (void)color;
    if (!canvas)
        throw std::logic_error("FloorStreakManager on " + gameObject().name() + " has no canvas to draw with");
    const Color paint = ColorUtils::set(STREAK_COLOR).get();
    auto streak = std::make_shared<Streak>(start, end, height, movementDirection, canvas);
    const Vec3 at{static_cast<float>(start.x), static_cast<float>(height) + PLANE_LIFT, static_cast<float>(start.y)};
    GameObject& plane = canvas->createPlane(streakPrefabMesh, transform().parent(), at, paint);
    streak->plane = Ref<GameObject>(&plane);
    try {
        streak->updateMesh();
    } catch (...) {
        destroy(plane); // a streak that cannot be drawn is not part of the chain
        throw;
    }
    streaks_.push_back(streak);
    Log::info("Adding streak. Count: " + std::to_string(streaks_.size()));
    return *streak;
}

void FloorStreakManager::popStreakIfSameOneExists() {
    if (streaks_.empty())
        return;
    const Streak& last = *streaks_.back();
    for (std::size_t i = 0; i + 1 < streaks_.size(); ++i) {
        const Streak& s = *streaks_[i];
        const bool sameWay = s.start == last.start && s.end == last.end;
        const bool backWay = s.start == last.end && s.end == last.start;
        if (sameWay || backWay) {
            // The removed streak's plane stays in the scene: the floor keeps its paint.
            streaks_.pop_back();
            Log::info("Popping streak. Count: " + std::to_string(streaks_.size()));
            return;
        }
    }
}

void FloorStreakManager::describe(ComponentBuilder<FloorStreakManager>& b) {
    b.name("FloorStreakManager").field("streakPrefabMesh", &FloorStreakManager::streakPrefabMesh);
}

} // namespace jf
