#pragma once

#include "platform/math/Vec3.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

namespace jf {

// Integer coordinate (column x, row y) or direction of the tile grid. Immutable: every operation
// gives a new vector.
//
// A grid vector that may be missing is written std::optional<IntVec2> (a tile without a recorded
// direction, a lookup that found nothing). That gives "absent" a real value instead of a dangling
// or null pointer, and optional's own comparison already is the rule the grid wants: two absent
// vectors are equal, one absent and one present are not, two present ones compare by components.
// For code that holds plain pointers, equals(const IntVec2*, const IntVec2*) follows the same rule
// and equals(const IntVec2*) treats a null argument as absent.
class IntVec2 {
public:
    std::int32_t x = 0;
    std::int32_t y = 0;

    static constexpr IntVec2 create(std::int32_t x, std::int32_t y) { return IntVec2(x, y); }
    // From a world vector on the floor plane: x from x, y from z, both truncated toward zero
    // (2.9 -> 2, -0.7 -> 0). The world y is ignored. Throws std::out_of_range for components that
    // are not finite or do not fit a 32-bit integer.
    static IntVec2 create(Vec3 v);

    // Back onto the floor plane: (x, 0, y).
    Vec3 toVector3() const { return {static_cast<float>(x), 0.0f, static_cast<float>(y)}; }

    bool equals(const IntVec2& other) const { return x == other.x && y == other.y; }
    bool equals(const IntVec2* other) const { return other != nullptr && equals(*other); }
    bool equals(const std::optional<IntVec2>& other) const { return other.has_value() && equals(*other); }
    // Anything that is not a grid vector (a float Vec2 with the same numbers included) is unequal.
    template <class T>
    requires(!std::is_base_of_v<IntVec2, std::remove_cvref_t<T>> && !std::is_convertible_v<const T&, const IntVec2*> &&
             !std::is_same_v<std::remove_cvref_t<T>, std::optional<IntVec2>>) bool equals(const T&) const {
        return false;
    }

    constexpr bool operator==(const IntVec2& o) const { return x == o.x && y == o.y; }

    // Both absent: equal; exactly one absent: unequal; else by components.
    static bool equals(const IntVec2* a, const IntVec2* b) {
        if (a == nullptr || b == nullptr)
            return a == b;
        return a->equals(*b);
    }

    // x * -1521134295 + y + 1809320515 in wrapping 32-bit arithmetic.
    std::int32_t getHashCode() const;
    // "[3,-1]"
    std::string toString() const;

    // Sums and differences wrap around at the 32-bit limits instead of overflowing.
    IntVec2 operator+(const IntVec2& o) const;
    IntVec2 operator-(const IntVec2& o) const;
    IntVec2 operator-() const;

    static const IntVec2 zero;
    static const IntVec2 left;
    static const IntVec2 right;
    static const IntVec2 up;
    static const IntVec2 down;

private:
    constexpr IntVec2(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}
};

inline constexpr IntVec2 IntVec2::zero = IntVec2::create(0, 0);
inline constexpr IntVec2 IntVec2::left = IntVec2::create(-1, 0);
inline constexpr IntVec2 IntVec2::right = IntVec2::create(1, 0);
inline constexpr IntVec2 IntVec2::up = IntVec2::create(0, 1);
inline constexpr IntVec2 IntVec2::down = IntVec2::create(0, -1);

} // namespace jf

template <> struct std::hash<jf::IntVec2> {
    std::size_t operator()(const jf::IntVec2& v) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(v.getHashCode()));
    }
};
