#pragma once

#include <cstdint>

namespace jf {

// A body of one ParticleSolver: its slot and the slot's generation when the body was added. Every
// body added to a used slot moves the slot's generation on, so the handle of a removed body never
// answers for a later one. The default handle names no body.
struct BodyId {
    std::int32_t index = -1;
    std::uint32_t generation = 0;

    bool isNull() const { return index < 0; }
    bool operator==(const BodyId&) const = default;
};

} // namespace jf
