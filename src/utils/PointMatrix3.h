#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace jf {

// A three-dimensional nested array of T, matrix[x][y][z], with extents fixed at construction.
// Every cell starts as a value-initialised T. Empty extents (0) are allowed; negative ones throw
// std::invalid_argument.
template <class T> class PointMatrix3 {
public:
    std::vector<std::vector<std::vector<T>>> matrix;

    PointMatrix3(std::int32_t xSize, std::int32_t ySize, std::int32_t zSize)
        : xSize_(xSize), ySize_(ySize), zSize_(zSize) {
        createMatrix();
    }

    std::int32_t xSize() const { return xSize_; }
    std::int32_t ySize() const { return ySize_; }
    std::int32_t zSize() const { return zSize_; }

private:
    void createMatrix() {
        if (xSize_ < 0 || ySize_ < 0 || zSize_ < 0)
            throw std::invalid_argument("PointMatrix3: extents must not be negative (got " + std::to_string(xSize_) +
                                        " x " + std::to_string(ySize_) + " x " + std::to_string(zSize_) + ")");
        matrix.assign(static_cast<std::size_t>(xSize_),
                      std::vector<std::vector<T>>(static_cast<std::size_t>(ySize_),
                                                  std::vector<T>(static_cast<std::size_t>(zSize_))));
    }

    std::int32_t xSize_;
    std::int32_t ySize_;
    std::int32_t zSize_;
};

} // namespace jf
