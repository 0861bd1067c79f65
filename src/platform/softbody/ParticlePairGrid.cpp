#include "platform/softbody/ParticlePairGrid.h"

#include "platform/softbody/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace jf {
namespace {

using namespace simd;

constexpr long MAX_GRID_CELLS = 1 << 15;
constexpr int CELLS_ALONG_LIMIT = 1 << 30;

// Scratch of at least n elements: it only grows, so that a step neither allocates nor clears any.
template <class T> void makeRoom(std::vector<T>& v, size_t n) {
    if (v.size() < n)
        v.resize(n);
}

// For each set of lanes (bit k: lane k), the lanes in it in order, then zeros.
constexpr Mask SET_LANES[16] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0},
                                {1, 2, 0, 0}, {0, 1, 2, 0}, {3, 0, 0, 0}, {0, 3, 0, 0}, {1, 3, 0, 0}, {0, 1, 3, 0},
                                {2, 3, 0, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}, {0, 1, 2, 3}};

// How many lanes each set holds (the baseline x86-64 target has no population count instruction).
constexpr int LANE_COUNT[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// All lanes set below `count` (of four), none from it on.
Mask tailMask(int count) {
    return Mask{0, 1, 2, 3} < Mask{count, count, count, count};
}

float lowest4(Lanes v) {
    return std::min(std::min(v[0], v[1]), std::min(v[2], v[3]));
}

float highest4(Lanes v) {
    return std::max(std::max(v[0], v[1]), std::max(v[2], v[3]));
}

// Appends to `out` the particles first..first+count-1 closer to `centre` than the root of `listLimit2`
// (with `inBox`, also inside minBox..maxBox), four at a time; each lane's (x*x + y*y) + z*z and
// compare is the scalar (p - c).sqrLength() test. Widens lo/hi (x, y, z lanes) by the particles closer
// than the root of `boundsLimit2`, or with `boundsOfList` by those appended. `out` must have room for
// count + 3 (every lane is written, then kept or overwritten). Returns the new size.
template <bool inBox, bool boundsOfList>
int gather(const float* xs, const float* ys, const float* zs, int first, int count, Vec3 centre, float boundsLimit2,
           float listLimit2, Vec3 minBox, Vec3 maxBox, int* out, Lanes (&lo)[3], Lanes (&hi)[3]) {
    const Lanes cx = splat(centre.x), cy = splat(centre.y), cz = splat(centre.z);
    const Lanes boundsLimit = splat(boundsLimit2), listLimit = splat(listLimit2);
    const Lanes minX = splat(minBox.x), minY = splat(minBox.y), minZ = splat(minBox.z);
    const Lanes maxX = splat(maxBox.x), maxY = splat(maxBox.y), maxZ = splat(maxBox.z);
    Lanes loX = lo[0], loY = lo[1], loZ = lo[2], hiX = hi[0], hiY = hi[1], hiZ = hi[2];
    int n = 0;
    for (int m = 0; m < count; m += 4) {
        const int i = first + m;
        const Lanes x = loadFloats(xs + i), y = loadFloats(ys + i), z = loadFloats(zs + i);
        const Lanes dx = x - cx, dy = y - cy, dz = z - cz;
        const Lanes d2 = dx * dx + dy * dy + dz * dz;
        const Mask tail = tailMask(count - m);
        Mask listed = (d2 < listLimit) & tail;
        if constexpr (inBox)
            listed &= (x >= minX) & (x <= maxX) & (y >= minY) & (y <= maxY) & (z >= minZ) & (z <= maxZ);
        Mask in = listed;
        if constexpr (!boundsOfList)
            in = (d2 < boundsLimit) & tail;
        // Lanes not taken compare as +-1e30, which never wins (x < lo ? x : lo is one minimum instruction).
        const Lanes xl = in ? x : splat(1e30f), yl = in ? y : splat(1e30f), zl = in ? z : splat(1e30f);
        const Lanes xh = in ? x : splat(-1e30f), yh = in ? y : splat(-1e30f), zh = in ? z : splat(-1e30f);
        loX = xl < loX ? xl : loX;
        loY = yl < loY ? yl : loY;
        loZ = zl < loZ ? zl : loZ;
        hiX = hiX < xh ? xh : hiX;
        hiY = hiY < yh ? yh : hiY;
        hiZ = hiZ < zh ? zh : hiZ;
        const unsigned bits = laneBits(listed);
        const Mask picked = SET_LANES[bits] + Mask{i, i, i, i};
        std::memcpy(out + n, &picked, sizeof picked);
        n += LANE_COUNT[bits];
    }
    lo[0] = loX;
    lo[1] = loY;
    lo[2] = loZ;
    hi[0] = hiX;
    hi[1] = hiY;
    hi[2] = hiZ;
    return n;
}

// The largest squared distance of particles first..first+count-1 from `centre` (NaNs skipped). Also
// stores, for each group of four particles from `first`, the lane-wise largest squared distance of the
// particles up to its end (`prefix`, four floats a group).
float farthest2(const float* xs, const float* ys, const float* zs, int first, int count, Vec3 centre, float* prefix) {
    const Lanes cx = splat(centre.x), cy = splat(centre.y), cz = splat(centre.z);
    Lanes most = splat(0.0f);
    for (int m = 0; m < count; m += 4) {
        const int i = first + m;
        const Lanes dx = loadFloats(xs + i) - cx, dy = loadFloats(ys + i) - cy, dz = loadFloats(zs + i) - cz;
        const Lanes d2 = dx * dx + dy * dy + dz * dz;
        most = (d2 > most) & tailMask(count - m) ? d2 : most;
        std::memcpy(prefix + m, &most, sizeof most);
    }
    return highest4(most);
}

Vec3 lowest(const Lanes (&lo)[3]) {
    return {lowest4(lo[0]), lowest4(lo[1]), lowest4(lo[2])};
}

Vec3 highest(const Lanes (&hi)[3]) {
    return {highest4(hi[0]), highest4(hi[1]), highest4(hi[2])};
}

} // namespace

void ParticlePairGrid::find(std::span<const Float4> positions, std::span<const Float4> velocities,
                            std::span<const BodyPairQuery> queries, float margin, float dt) {
    pairCount_ = 0;
    pairStart_.assign(queries.size() + 1, 0);
    if (queries.empty())
        return;
    // The coordinates one array per axis, padded so that four lanes may be read from any particle (lanes
    // past a body's end are masked off), so that each body's scans take four particles at a time; only
    // the bodies of the queries are copied. And each body's particle centres lie within reachOfBody_ of
    // its bounding sphere's centre (the bounding sphere itself, taken from the bounds, is up to sqrt(3)
    // times larger for a ball).
    const size_t count = positions.size();
    x_.resize(count + 3);
    y_.resize(count + 3);
    z_.resize(count + 3);
    for (size_t k = count; k < count + 3; ++k)
        x_[k] = y_[k] = z_[k] = 0.0f;
    int slots = 0;
    for (const BodyPairQuery& q : queries)
        slots = std::max({slots, q.aBody + 1, q.bBody + 1});
    reachOfBody_.assign(static_cast<size_t>(slots), -1.0f);
    prefixOfBody_.resize(static_cast<size_t>(slots));
    // Room for the groups of four of every body (a body of n particles has at most n / 4 + 1).
    makeRoom(prefixReach2_, 4 * (count / 4 + static_cast<size_t>(slots)));
    size_t prefixUsed = 0;
    auto lay = [&](int body, int first, int bodyCount, Vec3 centre) {
        if (reachOfBody_[body] >= 0.0f)
            return;
        for (int k = first; k < first + bodyCount; ++k) {
            x_[k] = positions[k].x;
            y_[k] = positions[k].y;
            z_[k] = positions[k].z;
        }
        prefixOfBody_[body] = prefixUsed;
        reachOfBody_[body] = std::sqrt(
            farthest2(x_.data(), y_.data(), z_.data(), first, bodyCount, centre, prefixReach2_.data() + prefixUsed));
        prefixUsed += 4 * static_cast<size_t>((bodyCount + 3) / 4);
    };
    for (const BodyPairQuery& q : queries) {
        lay(q.aBody, q.aFirst, q.aCount, q.aSphereCenter);
        lay(q.bBody, q.bFirst, q.bCount, q.bSphereCenter);
    }
    for (size_t q = 0; q < queries.size(); ++q) {
        findPairs(velocities, queries[q], margin, dt);
        pairStart_[q + 1] = static_cast<int>(pairCount_);
    }
}

void ParticlePairGrid::findPairs(std::span<const Float4> velocities, const BodyPairQuery& q, float margin, float dt) {
    const float range = q.range;
    const float rr = q.rr;
    const float* const xs = x_.data();
    const float* const ys = y_.data();
    const float* const zs = z_.data();
    // The grid over the particles of a within reach of b's bounding sphere, four particles at a time;
    // each lane's (x*x + y*y) + z*z and compare is the scalar (p - c).sqrLength() test.
    const float reachA2 = (q.aSphereRadius + range) * (q.aSphereRadius + range);
    const float reachB2 = (q.bSphereRadius + range) * (q.bSphereRadius + range);
    // No pair when the spheres round the two bodies' particle centres are farther apart than range (the
    // slack covers the rounding of the distances); the bounding spheres that made the query are larger.
    {
        const Vec3 apart = q.aSphereCenter - q.bSphereCenter;
        const float slack = range * 1.001f + 1e-5f * (std::fabs(q.aSphereCenter.x) + std::fabs(q.aSphereCenter.y) +
                                                      std::fabs(q.aSphereCenter.z) + std::fabs(q.bSphereCenter.x) +
                                                      std::fabs(q.bSphereCenter.y) + std::fabs(q.bSphereCenter.z));
        const float limit = (reachOfBody_[q.aBody] + reachOfBody_[q.bBody]) * 1.0001f + slack;
        if (apart.sqrLength() >= limit * limit * 1.0001f)
            return;
    }
    Lanes lo[3] = {splat(1e30f), splat(1e30f), splat(1e30f)}, hi[3] = {splat(-1e30f), splat(-1e30f), splat(-1e30f)};
    // A particle within range of one of b's lies within range of the sphere round b's particle centres;
    // the slack covers the rounding of the distances on both sides.
    auto closeTo = [&](Vec3 centre, float reach) {
        const float slack =
            range * 1.001f + 1e-5f * (std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(centre.z) + reach);
        const float limit = reach * 1.0001f + slack;
        return limit * limit * 1.0001f;
    };
    makeRoom(subset_, static_cast<size_t>(q.aCount) + 3);
    const int subsetCount = gather<false, false>(xs, ys, zs, q.aFirst, q.aCount, q.bSphereCenter, reachB2,
                                                 std::min(reachB2, closeTo(q.bSphereCenter, reachOfBody_[q.bBody])), {},
                                                 {}, subset_.data(), lo, hi);
    if (subsetCount == 0)
        return; // no particle of a near b's particle centres (so none paired), nor reading of b's
    // Minima and maxima do not depend on the order they are taken in (a -0 beside a +0 could differ,
    // but the grid only uses them moved by `range`).
    Vec3 mn = lowest(lo), mx = highest(hi);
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
    auto cellIndex = [&](Vec3 p, GridCell& c) {
        c.x = std::clamp(static_cast<int>((p.x - mn.x) * invCell), 0, nx - 1);
        c.y = std::clamp(static_cast<int>((p.y - mn.y) * invCell), 0, ny - 1);
        c.z = std::clamp(static_cast<int>((p.z - mn.z) * invCell), 0, nz - 1);
        return static_cast<std::uint32_t>((c.z * ny + c.y) * nx + c.x);
    };

    // The particles of b the search reads, and their bounds.
    lo[0] = lo[1] = lo[2] = splat(1e30f);
    hi[0] = hi[1] = hi[2] = splat(-1e30f);
    makeRoom(candidates_, static_cast<size_t>(q.bCount) + 3);
    const float listB2 = std::min(reachA2, closeTo(q.aSphereCenter, reachOfBody_[q.aBody]));
    // b's particles come nearest its centre first (in a body's usual layout): those in the leading groups
    // of four whose particles all lie within `inner` of b's centre are farther than the list's reach from
    // a's centre, and are not read (the margins cover the rounding of every distance many times over).
    int skipped = 0;
    const float inner = (q.aSphereCenter - q.bSphereCenter).length() * 0.9999f - std::sqrt(listB2) * 1.0001f;
    if (inner > 0.0f) {
        const float inner2 = inner * inner * 0.9999f;
        const float* const prefix = prefixReach2_.data() + prefixOfBody_[q.bBody];
        int lowGroup = 0, highGroup = (q.bCount + 3) / 4; // groups before lowGroup are inside; from highGroup not
        while (lowGroup < highGroup) {
            const int mid = (lowGroup + highGroup) / 2;
            if (highest4(loadFloats(prefix + 4 * mid)) < inner2)
                lowGroup = mid + 1;
            else
                highGroup = mid;
        }
        skipped = std::min(4 * lowGroup, q.bCount);
    }
    const int candidateCount = gather<true, true>(xs, ys, zs, q.bFirst + skipped, q.bCount - skipped, q.aSphereCenter,
                                                  reachA2, listB2, mn, mx, candidates_.data(), lo, hi);
    if (candidateCount == 0)
        return;
    Vec3 bMin = lowest(lo), bMax = highest(hi);
    // The particles of a within range of those bounds along every axis (widened past `range` by more
    // than the rounding of a squared distance), with their coordinates one array per axis for a
    // sequential search, and the cell of each.
    const float widen = range * 1.001f + 1e-6f * (std::fabs(mn.x) + std::fabs(mn.y) + std::fabs(mn.z) +
                                                  std::fabs(mx.x) + std::fabs(mx.y) + std::fabs(mx.z));
    bMin -= Vec3::one() * widen;
    bMax += Vec3::one() * widen;
    // Every subset particle is written and kept only when inside, so that the loop takes no branch
    // on the data.
    const size_t room = static_cast<size_t>(subsetCount) + 4;
    makeRoom(entries_, room);
    makeRoom(entryX_, room);
    makeRoom(entryY_, room);
    makeRoom(entryZ_, room);
    int entryCount = 0;
    for (int k = 0; k < subsetCount; ++k) {
        const int i = subset_[k];
        const float x = xs[i], y = ys[i], z = zs[i];
        entries_[entryCount] = i;
        entryX_[entryCount] = x;
        entryY_[entryCount] = y;
        entryZ_[entryCount] = z;
        entryCount += static_cast<int>((x >= bMin.x) & (x <= bMax.x) & (y >= bMin.y) & (y <= bMax.y) & (z >= bMin.z) &
                                       (z <= bMax.z));
    }
    if (entryCount == 0)
        return;
    const auto entryRoom = static_cast<size_t>(entryCount);
    makeRoom(entryCells_, entryRoom);
    makeRoom(entryKeys_, entryRoom);
    makeRoom(entryOrder_, entryRoom);
    Vec3 nearMin{1e30f, 1e30f, 1e30f}, nearMax{-1e30f, -1e30f, -1e30f};
    for (int e = 0; e < entryCount; ++e) {
        const Vec3 p{entryX_[e], entryY_[e], entryZ_[e]};
        entryKeys_[e] = cellIndex(p, entryCells_[e]);
        nearMin = Vec3::min(nearMin, p);
        nearMax = Vec3::max(nearMax, p);
    }
    // The entries by the index of their cell, then by i (they come by i).
    entryOrdering_.order({entryKeys_.data(), entryRoom}, {entryOrder_.data(), entryRoom});
    // Scanned in that order, the entries within range of a particle of b come in the order of its pairs.
    makeRoom(sortedX_, room);
    makeRoom(sortedY_, room);
    makeRoom(sortedZ_, room);
    makeRoom(sortedEntries_, entryRoom);
    for (int k = 0; k < entryCount; ++k) {
        const int e = entryOrder_[k];
        const int i = entries_[e];
        const Float4& v = velocities[i];
        sortedX_[k] = entryX_[e];
        sortedY_[k] = entryY_[e];
        sortedZ_[k] = entryZ_[e];
        sortedEntries_[k] = {entryX_[e], entryY_[e], entryZ_[e], v.x, v.y, v.z, entryCells_[e], i};
    }
    // Padding: lanes past the last entry are NaN, which is within range of nothing.
    for (int k = entryCount; k < entryCount + 3; ++k)
        sortedX_[k] = sortedY_[k] = sortedZ_[k] = std::numeric_limits<float>::quiet_NaN();
    // A particle of b farther than `widen` from those entries' bounds along an axis meets none of them.
    nearMin -= Vec3::one() * widen;
    nearMax += Vec3::one() * widen;
    makeRoom(near_, static_cast<size_t>(candidateCount));
    int nearCount = 0;
    for (int k = 0; k < candidateCount; ++k) {
        const int j = candidates_[k];
        const Vec3 p{xs[j], ys[j], zs[j]};
        const Float4& v = velocities[j];
        SearchParticle& out = near_[nearCount];
        out = {p.x, p.y, p.z, v.x, v.y, v.z, {}, j};
        cellIndex(p, out.cell);
        nearCount += static_cast<int>((p.x >= nearMin.x) & (p.x <= nearMax.x) & (p.y >= nearMin.y) &
                                      (p.y <= nearMax.y) & (p.z >= nearMin.z) & (p.z <= nearMax.z));
    }

    // Each near particle against four entries at a time; each lane does the scalar (q - p).sqrLength().
    // The entries within range are appended with one store from a table of lane lists, then tested one by
    // one. A particle's hits fit in the room left, or those noted so far are tested first.
    const Lanes range2Lanes = splat(range * range);
    const size_t hitRoom = std::max<size_t>(1024, static_cast<size_t>(entryCount) + 4);
    makeRoom(hitEntries_, hitRoom);
    makeRoom(hitNear_, hitRoom);
    int* const hitEntries = hitEntries_.data();
    int* const hitNear = hitNear_.data();
    const float* const gx = sortedX_.data();
    const float* const gy = sortedY_.data();
    const float* const gz = sortedZ_.data();
    int hitCount = 0;
    auto testHits = [&] {
        if (pairs_.size() < pairCount_ + static_cast<size_t>(hitCount))
            pairs_.resize(std::max(pairs_.size() * 2, pairCount_ + static_cast<size_t>(hitCount)));
        ParticleIndexPair* const out = pairs_.data();
        const SearchParticle* const entries = sortedEntries_.data();
        const SearchParticle* const nearB = near_.data();
        size_t n = pairCount_;
        for (int h = 0; h < hitCount; ++h) {
            const SearchParticle& a = entries[hitEntries[h]];
            const SearchParticle& b = nearB[hitNear[h]];
            // The same operations as the lane's, so the same squared distance.
            const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
            const float d2 = dx * dx + dy * dy + dz * dz;
            const Vec3 dv{a.vx - b.vx, a.vy - b.vy, a.vz - b.vz};
            const float reach = rr + margin + std::min(dv.length() * dt, rr);
            // A pair within range yet two cells apart (possible only by rounding at a cell face) is left
            // out, so that the pairs found do not depend on how the candidates are read.
            const bool touches = (static_cast<unsigned>(a.cell.x - b.cell.x + 1) <= 2u) &
                                 (static_cast<unsigned>(a.cell.y - b.cell.y + 1) <= 2u) &
                                 (static_cast<unsigned>(a.cell.z - b.cell.z + 1) <= 2u);
            out[n] = {a.index, b.index};
            n += static_cast<size_t>((d2 < reach * reach) & touches);
        }
        pairCount_ = n;
        hitCount = 0;
    };
    for (int c = 0; c < nearCount; ++c) {
        if (static_cast<size_t>(hitCount + entryCount + 4) > hitRoom)
            testHits();
        const SearchParticle& b = near_[c];
        const Lanes px = splat(b.x), py = splat(b.y), pz = splat(b.z);
        const Mask nearLanes = {c, c, c, c};
        for (int e = 0; e < entryCount; e += 4) {
            const Lanes dx = loadFloats(gx + e) - px, dy = loadFloats(gy + e) - py, dz = loadFloats(gz + e) - pz;
            const Lanes d2 = dx * dx + dy * dy + dz * dz;
            const unsigned bits = laneBits(d2 < range2Lanes);
            const Mask picked = SET_LANES[bits] + Mask{e, e, e, e};
            std::memcpy(hitEntries + hitCount, &picked, sizeof picked);
            std::memcpy(hitNear + hitCount, &nearLanes, sizeof nearLanes);
            hitCount += LANE_COUNT[bits];
        }
    }
    testHits();
}

} // namespace jf
