/*
 * Converts floor-plane positions to grid coordinates and does grid arithmetic that stays defined
 * at the 32-bit limits. Sums, differences, negation and the hash compute on unsigned values, where
 * overflow wraps by definition, and pass the bits back through wrap. World input is instead
 * range-checked and rejected, since a float too large for the target type has no defined
 * conversion.
 */
#include "utils/IntVec2.h"

#include <cmath>
#include <stdexcept>

namespace jf {

namespace {

std::int32_t wrap(std::uint32_t v) {
    return static_cast<std::int32_t>(v); // modular since C++20
}

// The finiteness test is needed for NaN, which passes both range comparisons because each of them
// is false.
std::int32_t truncateComponent(float v, const char* axis) {
    // 2147483648 is the first float past the int32 range; -2147483648 itself still fits.
    if (!std::isfinite(v) || v >= 2147483648.0f || v < -2147483648.0f)
        throw std::out_of_range(std::string("IntVec2::create: world ") + axis + " = " + std::to_string(v) +
                                " does not fit a grid coordinate");
    return static_cast<std::int32_t>(v); // truncates toward zero
}

} // namespace

IntVec2 IntVec2::create(Vec3 v) {
    return IntVec2(truncateComponent(v.x, "x"), truncateComponent(v.z, "z"));
}

std::int32_t IntVec2::getHashCode() const {
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    // For (1,0) this gives -1521134295 + 1809320515 = 288186220.
    return wrap(ux * static_cast<std::uint32_t>(-1521134295) + uy + 1809320515u);
}

std::string IntVec2::toString() const {
    return "[" + std::to_string(x) + "," + std::to_string(y) + "]";
}

IntVec2 IntVec2::operator+(const IntVec2& o) const {
    return IntVec2(wrap(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(o.x)),
                   wrap(static_cast<std::uint32_t>(y) + static_cast<std::uint32_t>(o.y)));
}

IntVec2 IntVec2::operator-(const IntVec2& o) const {
    return IntVec2(wrap(static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(o.x)),
                   wrap(static_cast<std::uint32_t>(y) - static_cast<std::uint32_t>(o.y)));
}

IntVec2 IntVec2::operator-() const {
    // The smallest value, -2147483648, has no positive counterpart and negates to itself.
    return IntVec2(wrap(0u - static_cast<std::uint32_t>(x)), wrap(0u - static_cast<std::uint32_t>(y)));
}

} // namespace jf
