#include "platform/softbody/StableKeyOrder.h"

#include "platform/softbody/Lanes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace jf {
namespace {

using simd::Mask;

// Up to this many keys are put in order by counting, beyond by a sort.
constexpr int ORDER_BY_COUNTING = 64;

template <class T> void makeRoom(std::vector<T>& v, size_t n) {
    if (v.size() < n)
        v.resize(n);
}

} // namespace

void StableKeyOrder::order(std::span<const std::uint32_t> keys, std::span<int> out) {
    const int n = static_cast<int>(keys.size());
    std::uint32_t all = 0;
    for (const std::uint32_t key : keys)
        all |= key;
    if (n <= ORDER_BY_COUNTING && all < (1u << 15)) {
        // Each place's rank is the number of places before it, counted four at a time without a branch:
        // (key, place) in one word orders them (a key below 2^15, a place below 2^16).
        makeRoom(words_, static_cast<size_t>(n) + 3);
        std::int32_t* const words = words_.data();
        for (int e = 0; e < n; ++e)
            words[e] = static_cast<std::int32_t>(keys[e] << 16 | static_cast<std::uint32_t>(e));
        for (int e = n; e < n + 3; ++e)
            words[e] = std::numeric_limits<std::int32_t>::max(); // before no place
        for (int e = 0; e < n; ++e) {
            const Mask word = {words[e], words[e], words[e], words[e]};
            Mask before = {0, 0, 0, 0};
            for (int f = 0; f < n; f += 4) {
                Mask other;
                std::memcpy(&other, words + f, sizeof other);
                before -= other < word;
            }
            out[before[0] + before[1] + before[2] + before[3]] = e;
        }
        return;
    }
    makeRoom(wide_, static_cast<size_t>(n));
    for (int e = 0; e < n; ++e)
        wide_[e] = static_cast<std::uint64_t>(keys[e]) << 32 | static_cast<std::uint32_t>(e);
    std::sort(wide_.begin(), wide_.begin() + n);
    for (int k = 0; k < n; ++k)
        out[k] = static_cast<int>(wide_[k] & 0xffffffffu);
}

} // namespace jf
