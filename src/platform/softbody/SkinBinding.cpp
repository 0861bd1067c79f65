/*
 * Works out once, from the rest pose, which particles carry each vertex and how strongly, then
 * replays that table for the current particle positions. bind() fills influences_ in vertex order
 * and deform() reads it, so bind() comes first. Until then, or after binding to no particles,
 * deform() returns an empty list.
 */
#include "platform/softbody/SkinBinding.h"

#include "platform/softbody/Mat3.h"

#include <algorithm>

namespace jf {

void SkinBinding::bind(std::span<const Vec3> restParticles, std::span<const Vec3> restVertices) {
    influences_.clear();
    if (restParticles.empty())
        return;
    influences_.reserve(restVertices.size());
    for (const Vec3& v : restVertices) {
        Influence inf{};
        float best[INFLUENCES];
        int count = 0;
        for (int p = 0; p < static_cast<int>(restParticles.size()); ++p) {
            const float d2 = (restParticles[p] - v).sqrLength();
            // best[] stays sorted nearest first, so with all slots taken a particle no nearer than
            // the last cannot enter. Ties keep the lower index.
            if (count == INFLUENCES && d2 >= best[count - 1])
                continue;
            int slot = std::min(count, INFLUENCES - 1);
            while (slot > 0 && best[slot - 1] > d2) {
                best[slot] = best[slot - 1];
                inf.particle[slot] = inf.particle[slot - 1];
                --slot;
            }
            best[slot] = d2;
            inf.particle[slot] = p;
            count = std::min(count + 1, INFLUENCES);
        }
        float total = 0.0f;
        for (int k = 0; k < INFLUENCES; ++k) {
            if (k >= count) {
                // Spare slots repeat particle 0 of the list at weight 0, so deform() can index
                // every slot without a check.
                inf.particle[k] = inf.particle[0];
                inf.weight[k] = 0.0f;
                inf.offset[k] = {};
                continue;
            }
            // The 1e-6 keeps the weight finite for a vertex lying on a particle. Squared distances
            // 0.01 and 0.04 give about 100 and 25, normalised below to 0.8 and 0.2.
            inf.weight[k] = 1.0f / (best[k] + 1e-6f);
            inf.offset[k] = v - restParticles[inf.particle[k]];
            total += inf.weight[k];
        }
        for (float& w : inf.weight)
            w /= total;
        influences_.push_back(inf);
    }
}

void SkinBinding::deform(std::span<const Float4> positions, int first, Quat bodyRotation,
                         std::vector<Vec3>& out) const {
    const Mat3 r = Mat3::fromQuat(bodyRotation);
    out.resize(influences_.size());
    for (size_t v = 0; v < influences_.size(); ++v) {
        const Influence& inf = influences_[v];
        Vec3 p;
        for (int k = 0; k < INFLUENCES; ++k)
            p += (positions[static_cast<size_t>(first + inf.particle[k])].xyz() + r * inf.offset[k]) * inf.weight[k];
        out[v] = p;
    }
}

} // namespace jf
