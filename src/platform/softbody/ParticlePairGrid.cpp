#include "platform/softbody/ParticlePairGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace jf {
namespace {

constexpr long MAX_GRID_CELLS = 1 << 15;
constexpr int CELLS_ALONG_LIMIT = 1 << 30;
constexpr int MAX_SLABS = 1 << 12;

bool inside(Vec3 p, Vec3 mn, Vec3 mx) {
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

typedef float Lanes __attribute__((vector_size(16)));
typedef std::int32_t LaneMask __attribute__((vector_size(16)));

Lanes loadLanes(const float* f) {
    Lanes v;
    std::memcpy(&v, f, sizeof v);
    return v;
}

Lanes lanesOf(Vec3 v) {
    return Lanes{v.x, v.y, v.z, 0.0f};
}

Lanes splat(float x) {
    return Lanes{x, x, x, x};
}

// Bit k set where lane k of a comparison result is true.
unsigned laneBits(LaneMask m) {
#if defined(__SSE__)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(m)));
#else
    return (m[0] != 0 ? 1u : 0u) | (m[1] != 0 ? 2u : 0u) | (m[2] != 0 ? 4u : 0u) | (m[3] != 0 ? 8u : 0u);
#endif
}

} // namespace

void ParticlePairGrid::find(std::span<const Float4> positions, std::span<const Float4> velocities,
                            std::span<const BodyPairQuery> queries, float margin, float dt) {
    pairs_.clear();
    pairKeys_.clear();
    pairStart_.assign(queries.size() + 1, 0);
    for (size_t q = 0; q < queries.size(); ++q) {
        findPairs(positions, velocities, queries[q], margin, dt);
        pairStart_[q + 1] = static_cast<int>(pairs_.size());
    }
}

void ParticlePairGrid::findPairs(std::span<const Float4> positions, std::span<const Float4> velocities,
                                 const BodyPairQuery& q, float margin, float dt) {
    const float range = q.range;
    const float rr = q.rr;
    // The grid over the particles of a within reach of b's bounding sphere.
    const float reachA2 = (q.aSphereRadius + range) * (q.aSphereRadius + range);
    const float reachB2 = (q.bSphereRadius + range) * (q.bSphereRadius + range);
    subset_.clear();
    // One particle per vector, x y z and the spare lane; the sums and picks match the scalar
    // (p - c).sqrLength(), std::min and std::max lane by lane.
    const Lanes bCentre = lanesOf(q.bSphereCenter);
    Lanes lo = splat(1e30f), hi = splat(-1e30f);
    for (int i = q.aFirst; i < q.aFirst + q.aCount; ++i) {
        const Lanes p = loadLanes(&positions[i].x);
        const Lanes d = p - bCentre;
        const Lanes d2 = d * d;
        if (d2[0] + d2[1] + d2[2] < reachB2) {
            subset_.push_back(i);
            lo = p < lo ? p : lo;
            hi = hi < p ? p : hi;
        }
    }
    if (subset_.empty())
        return;
    Vec3 mn{lo[0], lo[1], lo[2]}, mx{hi[0], hi[1], hi[2]};
    mn -= Vec3::one() * range;
    mx += Vec3::one() * range;
    const Vec3 size = mx - mn;
    float cell = range;
    auto cellsAlong = [&](float extent) {
        const float n = std::ceil(extent / cell);
        return n >= static_cast<float>(CELLS_ALONG_LIMIT) ? CELLS_ALONG_LIMIT : std::max(1, static_cast<int>(n));
    };
    auto cellTotal = [&] { return static_cast<double>(cellsAlong(size.x)) * cellsAlong(size.y) * cellsAlong(size.z); };
    while (cellTotal() > static_cast<double>(MAX_GRID_CELLS))
        cell *= 2.0f;
    const int nx = cellsAlong(size.x), ny = cellsAlong(size.y), nz = cellsAlong(size.z);
    const float invCell = 1.0f / cell;
    auto cellIndex = [&](Vec3 p, int& cx, int& cy, int& cz) {
        cx = std::clamp(static_cast<int>((p.x - mn.x) * invCell), 0, nx - 1);
        cy = std::clamp(static_cast<int>((p.y - mn.y) * invCell), 0, ny - 1);
        cz = std::clamp(static_cast<int>((p.z - mn.z) * invCell), 0, nz - 1);
        return (cz * ny + cy) * nx + cx;
    };
    // The cell of each of a's particles orders the pairs, and a pair's two cells must touch: a pair
    // within range yet two cells apart (possible only by rounding at a cell face) is left out, so the
    // pairs found do not depend on how the candidates are read.
    struct Cell {
        int x, y, z;
        bool touches(const Cell& o) const {
            return std::abs(x - o.x) <= 1 && std::abs(y - o.y) <= 1 && std::abs(z - o.z) <= 1;
        }
    };

    // The particles of b the search reads, and their bounds.
    candidates_.clear();
    const Lanes aCentre = lanesOf(q.aSphereCenter), gridMin = lanesOf(mn), gridMax = lanesOf(mx);
    lo = splat(1e30f);
    hi = splat(-1e30f);
    for (int j = q.bFirst; j < q.bFirst + q.bCount; ++j) {
        const Lanes p = loadLanes(&positions[j].x);
        if ((laneBits(p >= gridMin && p <= gridMax) & 7u) != 7u)
            continue;
        const Lanes d = p - aCentre;
        const Lanes d2 = d * d;
        if (!(d2[0] + d2[1] + d2[2] < reachA2))
            continue;
        candidates_.push_back(j);
        lo = p < lo ? p : lo;
        hi = hi < p ? p : hi;
    }
    if (candidates_.empty())
        return;
    Vec3 bMin{lo[0], lo[1], lo[2]}, bMax{hi[0], hi[1], hi[2]};
    // The particles of a within range of those bounds along every axis (widened past `range` by more
    // than the rounding of a squared distance), in slabs `slab` thick across the axis the bounds are
    // longest on, so that each particle of b reads only the three slabs around it.
    const float widen = range * 1.001f + 1e-6f * (std::fabs(mn.x) + std::fabs(mn.y) + std::fabs(mn.z) +
                                                  std::fabs(mx.x) + std::fabs(mx.y) + std::fabs(mx.z));
    bMin -= Vec3::one() * widen;
    bMax += Vec3::one() * widen;
    const Vec3 extent = bMax - bMin;
    const int axis = extent.x >= extent.y ? (extent.x >= extent.z ? 0 : 2) : (extent.y >= extent.z ? 1 : 2);
    const float slab = std::max(widen, extent[axis] / static_cast<float>(MAX_SLABS));
    const float perSlab = 1.0f / slab;
    const int slabCount = std::clamp(static_cast<int>(std::ceil(extent[axis] * perSlab)), 1, MAX_SLABS);
    const float lowest = bMin[axis];
    auto slabOf = [&](float c) { return std::clamp(static_cast<int>((c - lowest) * perSlab), 0, slabCount - 1); };
    slabStart_.assign(static_cast<size_t>(slabCount) + 1, 0);
    keys_.clear();
    candidatesOfA_.clear();
    for (const int i : subset_) {
        const Vec3 p = positions[i].xyz();
        if (!inside(p, bMin, bMax))
            continue;
        candidatesOfA_.push_back(i);
        keys_.push_back(static_cast<std::uint32_t>(slabOf(p[axis])));
        ++slabStart_[keys_.back() + 1];
    }
    const int entryCount = static_cast<int>(candidatesOfA_.size());
    if (entryCount == 0)
        return;
    for (int k = 0; k < slabCount; ++k)
        slabStart_[k + 1] += slabStart_[k];
    // Coordinates one array per axis, slab by slab (by i within a slab), padded so that four lanes may
    // always be read (lanes past the slabs' end are masked off, so the padding's values never matter).
    entries_.resize(static_cast<size_t>(entryCount));
    entryX_.resize(static_cast<size_t>(entryCount) + 3);
    entryY_.resize(static_cast<size_t>(entryCount) + 3);
    entryZ_.resize(static_cast<size_t>(entryCount) + 3);
    for (int e = 0; e < entryCount; ++e) {
        const int at = slabStart_[keys_[e]]++;
        const Float4& p = positions[candidatesOfA_[e]];
        entries_[at] = candidatesOfA_[e];
        entryX_[at] = p.x;
        entryY_[at] = p.y;
        entryZ_[at] = p.z;
    }
    // The fill advanced every start to the next slab's start; shift back.
    for (int k = slabCount; k > 0; --k)
        slabStart_[k] = slabStart_[k - 1];
    slabStart_[0] = 0;
    const int* const slabStart = slabStart_.data();

    const float range2 = range * range;
    // Local copies: the pair list's growth cannot then make the compiler reload them per entry.
    const int* const entries = entries_.data();
    const float* const gx = entryX_.data();
    const float* const gy = entryY_.data();
    const float* const gz = entryZ_.data();
    const Lanes range2Lanes = splat(range2);
    for (const int j : candidates_) {
        const Vec3 p = positions[j].xyz();
        const Vec3 vj = velocities[j].xyz();
        const Lanes px = splat(p.x), py = splat(p.y), pz = splat(p.z);
        Cell jCell;
        cellIndex(p, jCell.x, jCell.y, jCell.z);
        const size_t firstOfJ = pairs_.size();
        const int at = slabOf(p[axis]);
        const int from = slabStart[std::max(at - 1, 0)], to = slabStart[std::min(at + 2, slabCount)];
        // Four entries at a time; each lane does the scalar (q - p).sqrLength().
        for (int e = from; e < to; e += 4) {
            const Lanes dx = loadLanes(gx + e) - px, dy = loadLanes(gy + e) - py, dz = loadLanes(gz + e) - pz;
            const Lanes d2 = dx * dx + dy * dy + dz * dz;
            unsigned near = laneBits(d2 < range2Lanes) & ((1u << std::min(to - e, 4)) - 1u);
            while (near != 0) {
                const int k = __builtin_ctz(near);
                near &= near - 1u;
                const int i = entries[e + k];
                const float reach = rr + margin + std::min((velocities[i].xyz() - vj).length() * dt, rr);
                if (!(d2[k] < reach * reach))
                    continue;
                Cell iCell;
                const int key = cellIndex(positions[i].xyz(), iCell.x, iCell.y, iCell.z);
                if (!iCell.touches(jCell))
                    continue;
                pairKeys_.push_back(static_cast<std::uint32_t>(key));
                pairs_.push_back({i, j});
            }
        }
        // j's pairs go by the cell of i, then by i (an insertion sort: few pairs).
        ParticleIndexPair* const found = pairs_.data() + firstOfJ;
        const int n = static_cast<int>(pairs_.size() - firstOfJ);
        std::uint32_t* const keys = pairKeys_.data() + (pairKeys_.size() - static_cast<size_t>(n));
        for (int k = 1; k < n; ++k) {
            const ParticleIndexPair pair = found[k];
            const std::uint32_t key = keys[k];
            int m = k;
            for (; m > 0 && (keys[m - 1] > key || (keys[m - 1] == key && found[m - 1].i > pair.i)); --m) {
                found[m] = found[m - 1];
                keys[m] = keys[m - 1];
            }
            found[m] = pair;
            keys[m] = key;
        }
    }
}

} // namespace jf
