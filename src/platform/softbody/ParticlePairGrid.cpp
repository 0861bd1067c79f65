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
    // A dense grid over the particles of a within reach of b's bounding sphere, looked up by the
    // particles of b within reach of a's.
    const float reachA2 = (q.aSphereRadius + range) * (q.aSphereRadius + range);
    const float reachB2 = (q.bSphereRadius + range) * (q.bSphereRadius + range);
    subset_.clear();
    Vec3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    for (int i = q.aFirst; i < q.aFirst + q.aCount; ++i) {
        const Vec3 p = positions[i].xyz();
        if ((p - q.bSphereCenter).sqrLength() < reachB2) {
            subset_.push_back(i);
            mn = Vec3::min(mn, p);
            mx = Vec3::max(mx, p);
        }
    }
    if (subset_.empty())
        return;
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
    const int cellCount = nx * ny * nz;
    cellStart_.assign(static_cast<size_t>(cellCount) + 1, 0);
    keys_.resize(subset_.size());
    entries_.resize(subset_.size());
    for (size_t e = 0; e < subset_.size(); ++e) {
        int cx, cy, cz;
        keys_[e] = static_cast<std::uint32_t>(cellIndex(positions[subset_[e]].xyz(), cx, cy, cz));
        ++cellStart_[keys_[e] + 1];
    }
    for (int k = 0; k < cellCount; ++k)
        cellStart_[k + 1] += cellStart_[k];
    // Coordinates of the entries, one array per axis, padded so that four lanes may always be read
    // (lanes past a row's end are masked off, so the padding's values never matter).
    const size_t padded = subset_.size() + 3;
    entryX_.resize(padded);
    entryY_.resize(padded);
    entryZ_.resize(padded);
    for (size_t e = 0; e < subset_.size(); ++e) {
        const int slot = cellStart_[keys_[e]]++;
        const Float4& p = positions[subset_[e]];
        entries_[slot] = subset_[e];
        entryX_[slot] = p.x;
        entryY_[slot] = p.y;
        entryZ_[slot] = p.z;
    }
    // The fill advanced every start to the next cell's start; shift back.
    for (int k = cellCount; k > 0; --k)
        cellStart_[k] = cellStart_[k - 1];
    cellStart_[0] = 0;

    const float range2 = range * range;
    // Local copies: the pair list's growth cannot then make the compiler reload them per entry.
    const int* const cellStart = cellStart_.data();
    const int* const entries = entries_.data();
    const float* const gx = entryX_.data();
    const float* const gy = entryY_.data();
    const float* const gz = entryZ_.data();
    const Lanes range2Lanes = splat(range2);
    for (int j = q.bFirst; j < q.bFirst + q.bCount; ++j) {
        const Vec3 p = positions[j].xyz();
        if (!inside(p, mn, mx) || (p - q.aSphereCenter).sqrLength() >= reachA2)
            continue;
        const Vec3 vj = velocities[j].xyz();
        const Lanes px = splat(p.x), py = splat(p.y), pz = splat(p.z);
        int cx, cy, cz;
        cellIndex(p, cx, cy, cz);
        const int x0 = std::max(cx - 1, 0), x1 = std::min(cx + 1, nx - 1) + 1;
        for (int z = std::max(cz - 1, 0); z <= std::min(cz + 1, nz - 1); ++z)
            for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, ny - 1); ++y) {
                const int row = (z * ny + y) * nx;
                const int to = cellStart[row + x1];
                // Four entries at a time; each lane does the scalar (q - p).sqrLength() and the entries
                // within range are then taken in entry order.
                for (int e = cellStart[row + x0]; e < to; e += 4) {
                    const Lanes dx = loadLanes(gx + e) - px, dy = loadLanes(gy + e) - py, dz = loadLanes(gz + e) - pz;
                    const Lanes d2 = dx * dx + dy * dy + dz * dz;
                    unsigned near = laneBits(d2 < range2Lanes) & ((1u << std::min(to - e, 4)) - 1u);
                    while (near != 0) {
                        const int k = __builtin_ctz(near);
                        near &= near - 1u;
                        const int i = entries[e + k];
                        const float reach = rr + margin + std::min((velocities[i].xyz() - vj).length() * dt, rr);
                        if (d2[k] < reach * reach)
                            pairs_.push_back({i, j});
                    }
                }
            }
    }
}

} // namespace jf
