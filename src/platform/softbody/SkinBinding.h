#pragma once

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/softbody/Float4.h"

#include <span>
#include <vector>

namespace jf {

// Binds mesh vertices to the nearest particles of a body at rest and moves them with it: each vertex
// is a weighted blend of (particle + body rotation * rest offset) over its nearest particles, so the
// skin both deforms with the particles and turns with the body.
class SkinBinding {
public:
    static constexpr int INFLUENCES = 4;

    // `restParticles` and `restVertices` in the same (body) space.
    void bind(std::span<const Vec3> restParticles, std::span<const Vec3> restVertices);
    bool bound() const { return !influences_.empty(); }
    int vertexCount() const { return static_cast<int>(influences_.size()); }
    // `particles` by index in the body (here: solver positions starting at `first`), world space.
    void deform(std::span<const Float4> positions, int first, Quat bodyRotation, std::vector<Vec3>& out) const;

private:
    struct Influence {
        int particle[INFLUENCES];
        float weight[INFLUENCES];
        Vec3 offset[INFLUENCES];
    };
    std::vector<Influence> influences_;
};

} // namespace jf
