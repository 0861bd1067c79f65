#pragma once

#include <cstdint>
#include <functional>

namespace jf {

// An integer rectangle of grid cells that grows one row or column at a time while `predicate`
// accepts every new cell. A direction whose test failed once stays closed. `marker` is kept for the
// caller (to mark accepted cells, for example) and never called here.
class ExpandableRectangle {
public:
    using Predicate = std::function<bool(std::int32_t x, std::int32_t y)>;
    using Marker = std::function<void(std::int32_t x, std::int32_t y)>;

    // A 1 x 1 rectangle at cell (x, y), open in all four directions.
    ExpandableRectangle(std::int32_t x, std::int32_t y, Predicate predicate, Marker marker);

    bool growUp();    // adds row y + height
    bool growDown();  // adds row y - 1
    bool growRight(); // adds column x + width
    bool growLeft();  // adds column x - 1

    std::int32_t getX() const { return x_; }
    std::int32_t getY() const { return y_; }
    std::int32_t getWidth() const { return width_; }
    std::int32_t getHeight() const { return height_; }
    const Marker& marker() const { return marker_; }

private:
    // Asks the predicate for each cell of the row / column in order, stopping at the first refusal.
    bool growVertically(std::int32_t yPos) const;
    bool growHorizontally(std::int32_t xPos) const;

    Predicate predicate_;
    Marker marker_;
    std::int32_t x_;
    std::int32_t y_;
    std::int32_t width_ = 1;
    std::int32_t height_ = 1;
    bool canGrowUp_ = true;
    bool canGrowDown_ = true;
    bool canGrowLeft_ = true;
    bool canGrowRight_ = true;
};

} // namespace jf
