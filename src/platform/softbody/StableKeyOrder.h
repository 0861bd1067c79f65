#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace jf {

// Puts the places 0..n-1 of n keys in the order of their keys, equal keys by place (what a stable sort
// of the keys gives); a few small keys (below 2^15) without a branch on them. Keeps its scratch.
class StableKeyOrder {
public:
    void order(std::span<const std::uint32_t> keys, std::span<int> out); // out.size() >= keys.size()

private:
    std::vector<std::int32_t> words_;
    std::vector<std::uint64_t> wide_;
};

} // namespace jf
