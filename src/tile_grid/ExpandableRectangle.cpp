/*
 * Tests the strip of cells just outside one edge and moves that edge only when the whole strip is
 * accepted, so a refused step leaves position and size unchanged. Each strip spans the current
 * width or height, so the order of grow calls can change the final shape.
 */
#include "tile_grid/ExpandableRectangle.h"

#include <stdexcept>

namespace jf {

// An empty predicate is refused here rather than failing at the first grow call.
ExpandableRectangle::ExpandableRectangle(std::int32_t x, std::int32_t y, Predicate predicate, Marker marker)
    : predicate_(std::move(predicate)), marker_(std::move(marker)), x_(x), y_(y) {
    if (!predicate_)
        throw std::invalid_argument("ExpandableRectangle: a cell predicate is required");
}

bool ExpandableRectangle::growVertically(std::int32_t yPos) const {
    for (std::int32_t col = 0; col < width_; ++col)
        if (!predicate_(x_ + col, yPos))
            return false;
    return true;
}

bool ExpandableRectangle::growHorizontally(std::int32_t xPos) const {
    for (std::int32_t row = 0; row < height_; ++row)
        if (!predicate_(xPos, y_ + row))
            return false;
    return true;
}

bool ExpandableRectangle::growUp() {
    if (!canGrowUp_)
        return false;
    // With y 3 and height 2 the rows are 3 and 4, so row 5 is tested.
    canGrowUp_ = growVertically(y_ + height_);
    if (!canGrowUp_)
        return false;
    ++height_;
    return true;
}

bool ExpandableRectangle::growDown() {
    if (!canGrowDown_)
        return false;
    canGrowDown_ = growVertically(y_ - 1);
    if (!canGrowDown_)
        return false;
    // The origin moves down as the height grows, which keeps the top edge in place: y 3, height 2
    // becomes y 2, height 3, with top row 4 in both.
    --y_;
    ++height_;
    return true;
}

bool ExpandableRectangle::growRight() {
    if (!canGrowRight_)
        return false;
    canGrowRight_ = growHorizontally(x_ + width_);
    if (!canGrowRight_)
        return false;
    ++width_;
    return true;
}

bool ExpandableRectangle::growLeft() {
    if (!canGrowLeft_)
        return false;
    canGrowLeft_ = growHorizontally(x_ - 1);
    if (!canGrowLeft_)
        return false;
    --x_;
    ++width_;
    return true;
}

} // namespace jf
