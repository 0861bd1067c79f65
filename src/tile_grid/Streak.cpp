/*
 * Turns a run of tiles into a rectangle and hands it to the canvas. The rectangle is worked out
 * afresh from start, end and modPosition, so a caller changes those and then calls updateMesh to
 * show the result.
 */
#include "tile_grid/Streak.h"

#include "tile_grid/StreakCanvas.h"

#include <stdexcept>

namespace jf {

Streak::Streak(IntVec2 start_, IntVec2 end_, std::int32_t height_, IntVec2 movementDirection_,
               std::shared_ptr<StreakCanvas> canvas)
    : height(height_), start(start_), end(end_), movementDirection(movementDirection_), canvas_(std::move(canvas)) {}

void Streak::getRect(float& x, float& y, float& width, float& heightOut) const {
    float dx = static_cast<float>(end.x - start.x) + modPosition.x;
    float dy = static_cast<float>(end.y - start.y) + modPosition.y;
    x = margin - 0.5f;
    y = margin - 0.5f;
    // Written as "not 0 or more" so that a NaN progress is treated like a negative one.
    if (!(dx >= 0.0f)) {
        // A run towards negative x moves the near corner back so the width stays positive: dx = -2
        // gives x = -2.4 and width 2.8.
        x += dx;
        dx = -dx;
    }
    width = dx + 1.0f;
    if (!(dy >= 0.0f)) {
        y += dy;
        dy = -dy;
    }
    heightOut = dy + 1.0f;
    x += margin;
    y += margin;
    width -= 4.0f * margin;
    heightOut -= 4.0f * margin;
}

Rect Streak::getRect() const {
    float x, y, w, h;
    getRect(x, y, w, h);
    return Rect{x, y, w, h};
}

void Streak::updateMesh() {
    GameObject* target = plane.get();
    if (target == nullptr)
        throw std::logic_error("Streak " + start.toString() + " -> " + end.toString() + " has no plane to draw on");
    if (!canvas_)
        throw std::logic_error("Streak has no canvas to draw with");
    float x, y, w, h;
    getRect(x, y, w, h);
    canvas_->setRectangle(*target, x, y, w, h);
}

} // namespace jf
