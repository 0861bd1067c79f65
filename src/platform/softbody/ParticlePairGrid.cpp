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

constexpr long MAX_PAIR_GRID_CELLS = 1 << 15;
constexpr double RANGE_MARGIN = 1.001;
constexpr double MIN_SHARED_GRID_CELLS = 1 << 15;
constexpr double MAX_CELLS_ALONG = 1 << 20;
constexpr int CELLS_ALONG_LIMIT = 1 << 30;

bool finite(const Float4& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool inside(Vec3 p, Vec3 mn, Vec3 mx) {
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

// Cell coordinate along one axis of the shared grid; `offset` is never negative and below
// MAX_CELLS_ALONG cells.
int cellAlong(float offset, float invCell) {
    return static_cast<int>(offset * invCell);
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
    if (queries.empty())
        return;
    buildGrid(positions, queries);
    for (size_t q = 0; q < queries.size(); ++q) {
        gatherCandidates(queries[q]);
        if (!candidates_.empty())
            orderPairs(positions, velocities, queries[q], candidates_, margin, dt);
        pairStart_[q + 1] = static_cast<int>(pairs_.size());
    }
}

void ParticlePairGrid::buildGrid(std::span<const Float4> positions, std::span<const BodyPairQuery> queries) {
    grids_.clear();
    int maxSlot = 0;
    for (const BodyPairQuery& q : queries)
        maxSlot = std::max({maxSlot, q.aBody, q.bBody});
    gridOf_.assign(static_cast<size_t>(maxSlot) + 1, -1);
    auto add = [&](int body, int first, int count) {
        if (gridOf_[body] < 0) {
            gridOf_[body] = static_cast<int>(grids_.size());
            grids_.push_back({body, first, count, {}, {}, {}, {}, 0, false, 0, 0});
        }
    };
    ranges_.clear();
    for (const BodyPairQuery& q : queries) {
        add(q.aBody, q.aFirst, q.aCount);
        add(q.bBody, q.bFirst, q.bCount);
        ranges_.push_back(q.range);
    }
    std::sort(grids_.begin(), grids_.end(), [](const BodyGrid& x, const BodyGrid& y) { return x.body < y.body; });
    for (int g = 0; g < static_cast<int>(grids_.size()); ++g)
        gridOf_[grids_[g].body] = g;

    Vec3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    int entries = 0;
    for (BodyGrid& g : grids_) {
        g.boundsMin = Vec3{1e30f, 1e30f, 1e30f};
        g.boundsMax = Vec3{-1e30f, -1e30f, -1e30f};
        for (int i = g.first; i < g.first + g.count; ++i)
            if (finite(positions[i])) {
                g.boundsMin = Vec3::min(g.boundsMin, positions[i].xyz());
                g.boundsMax = Vec3::max(g.boundsMax, positions[i].xyz());
                ++entries;
            }
        mn = Vec3::min(mn, g.boundsMin);
        mx = Vec3::max(mx, g.boundsMax);
    }
    if (entries == 0)
        mn = mx = Vec3{};
    origin_ = mn;
    // A little over the largest range, so that rounding never puts two particles within range of each
    // other more than one cell apart. Coarser when the bodies' cells would be too many or too far apart.
    const float maxRange = *std::max_element(ranges_.begin(), ranges_.end());
    double cell = std::max(static_cast<double>(maxRange) * RANGE_MARGIN + 1e-6, 1e-6);
    const Vec3 span = mx - mn;
    const double limit = std::max(MIN_SHARED_GRID_CELLS, 8.0 * entries);
    auto cellsOf = [&](const BodyGrid& g) {
        double n = 1.0;
        for (int axis = 0; axis < 3; ++axis) {
            const float lo = axis == 0 ? g.boundsMin.x : axis == 1 ? g.boundsMin.y : g.boundsMin.z;
            const float hi = axis == 0 ? g.boundsMax.x : axis == 1 ? g.boundsMax.y : g.boundsMax.z;
            n *= std::floor(static_cast<double>(hi - lo) / cell) + 2.0;
        }
        return n;
    };
    for (;;) {
        double total = 0.0;
        for (const BodyGrid& g : grids_)
            if (g.boundsMin.x <= g.boundsMax.x)
                total += cellsOf(g);
        const double along = static_cast<double>(std::max({span.x, span.y, span.z})) / cell;
        if (total <= limit && along < MAX_CELLS_ALONG)
            break;
        cell *= 2.0;
    }
    invCell_ = static_cast<float>(1.0 / cell);

    int cellCount = 0;
    for (BodyGrid& g : grids_) {
        if (g.boundsMin.x > g.boundsMax.x) {
            // No particle with a finite position: an empty box.
            g.lo[0] = g.lo[1] = g.lo[2] = 0;
            g.hi[0] = g.hi[1] = g.hi[2] = -1;
        } else {
            g.lo[0] = cellAlong(g.boundsMin.x - origin_.x, invCell_);
            g.lo[1] = cellAlong(g.boundsMin.y - origin_.y, invCell_);
            g.lo[2] = cellAlong(g.boundsMin.z - origin_.z, invCell_);
            g.hi[0] = cellAlong(g.boundsMax.x - origin_.x, invCell_);
            g.hi[1] = cellAlong(g.boundsMax.y - origin_.y, invCell_);
            g.hi[2] = cellAlong(g.boundsMax.z - origin_.z, invCell_);
        }
        g.cellBase = cellCount;
        cellCount += (g.hi[0] - g.lo[0] + 1) * (g.hi[1] - g.lo[1] + 1) * (g.hi[2] - g.lo[2] + 1);
    }

    cellStart_.assign(static_cast<size_t>(cellCount) + 1, 0);
    entryCell_.clear();
    for (const BodyGrid& g : grids_) {
        const int nx = g.hi[0] - g.lo[0] + 1, ny = g.hi[1] - g.lo[1] + 1;
        for (int i = g.first; i < g.first + g.count; ++i)
            if (finite(positions[i])) {
                const Vec3 p = positions[i].xyz();
                const int cx = cellAlong(p.x - origin_.x, invCell_) - g.lo[0];
                const int cy = cellAlong(p.y - origin_.y, invCell_) - g.lo[1];
                const int cz = cellAlong(p.z - origin_.z, invCell_) - g.lo[2];
                const int c = g.cellBase + (cz * ny + cy) * nx + cx;
                entryCell_.push_back(c);
                ++cellStart_[static_cast<size_t>(c) + 1];
            }
    }
    for (int c = 0; c < cellCount; ++c)
        cellStart_[c + 1] += cellStart_[c];
    const size_t padded = static_cast<size_t>(entries) + 3;
    entryX_.resize(padded);
    entryY_.resize(padded);
    entryZ_.resize(padded);
    entryIndex_.resize(static_cast<size_t>(entries));
    int e = 0;
    for (const BodyGrid& g : grids_)
        for (int i = g.first; i < g.first + g.count; ++i)
            if (finite(positions[i])) {
                const int slot = cellStart_[entryCell_[e++]]++;
                entryX_[slot] = positions[i].x;
                entryY_[slot] = positions[i].y;
                entryZ_[slot] = positions[i].z;
                entryIndex_[slot] = i;
            }
    // The fill advanced every start to the next cell's start; shift back.
    for (int c = cellCount; c > 0; --c)
        cellStart_[c] = cellStart_[c - 1];
    cellStart_[0] = 0;

    // Occupied cells as one bit per cell along x, and the same grown by one cell every way, for bodies
    // narrow enough (with the growth, 64 cells along x).
    occupancy_.clear();
    nearOccupancy_.clear();
    for (BodyGrid& g : grids_) {
        const int nx = g.hi[0] - g.lo[0] + 1, ny = g.hi[1] - g.lo[1] + 1, nz = g.hi[2] - g.lo[2] + 1;
        g.masked = nx + 2 <= 64 && nx > 0;
        if (!g.masked)
            continue;
        g.rowBase = static_cast<int>(occupancy_.size());
        for (int r = 0; r < ny * nz; ++r) {
            std::uint64_t m = 0;
            const int row = g.cellBase + r * nx;
            for (int x = 0; x < nx; ++x)
                if (cellStart_[row + x + 1] > cellStart_[row + x])
                    m |= std::uint64_t{1} << x;
            occupancy_.push_back(m);
        }
        g.nearRowBase = static_cast<int>(nearOccupancy_.size());
        for (int z = -1; z <= nz; ++z)
            for (int y = -1; y <= ny; ++y) {
                std::uint64_t m = 0;
                for (int dz = -1; dz <= 1; ++dz)
                    for (int dy = -1; dy <= 1; ++dy) {
                        const int zz = z + dz, yy = y + dy;
                        if (zz < 0 || zz >= nz || yy < 0 || yy >= ny)
                            continue;
                        const std::uint64_t o = occupancy_[g.rowBase + zz * ny + yy];
                        m |= o | (o << 1) | (o << 2); // bit k: cell lo - 1 + k
                    }
                nearOccupancy_.push_back(m);
            }
    }
}

void ParticlePairGrid::gatherCandidates(const BodyPairQuery& query) {
    candidates_.clear();
    const BodyGrid& a = grids_[gridOf_[query.aBody]];
    const BodyGrid& b = grids_[gridOf_[query.bBody]];
    // Only b's cells next to or inside a's cell box can hold a j with an i of a in the 27 cells round it.
    const int bx0 = std::max(b.lo[0], a.lo[0] - 1), bx1 = std::min(b.hi[0], a.hi[0] + 1);
    const int by0 = std::max(b.lo[1], a.lo[1] - 1), by1 = std::min(b.hi[1], a.hi[1] + 1);
    const int bz0 = std::max(b.lo[2], a.lo[2] - 1), bz1 = std::min(b.hi[2], a.hi[2] + 1);
    if (bx0 > bx1 || by0 > by1 || bz0 > bz1)
        return;
    // Local copies: the candidate list's growth cannot then make the compiler reload them per entry.
    const int* const cellStart = cellStart_.data();
    const float* const ex = entryX_.data();
    const float* const ey = entryY_.data();
    const float* const ez = entryZ_.data();
    const int* const entryIndex = entryIndex_.data();
    const Lanes range2 = splat(query.range * query.range);
    const int anx = a.hi[0] - a.lo[0] + 1, any = a.hi[1] - a.lo[1] + 1;
    const int bnx = b.hi[0] - b.lo[0] + 1, bny = b.hi[1] - b.lo[1] + 1;
    const bool masked = a.masked && b.masked;
    for (int cz = bz0; cz <= bz1; ++cz)
        for (int cy = by0; cy <= by1; ++cy) {
            const int bRow = b.cellBase + ((cz - b.lo[2]) * bny + (cy - b.lo[1])) * bnx - b.lo[0];
            const int z0 = std::max(cz - 1, a.lo[2]), z1 = std::min(cz + 1, a.hi[2]);
            const int y0 = std::max(cy - 1, a.lo[1]), y1 = std::min(cy + 1, a.hi[1]);
            // b's occupied cells of this row that have an occupied cell of a among their 27.
            std::uint64_t cells = ~std::uint64_t{0};
            if (masked) {
                const std::uint64_t occupied = occupancy_[b.rowBase + (cz - b.lo[2]) * bny + (cy - b.lo[1])];
                const std::uint64_t near =
                    nearOccupancy_[a.nearRowBase + (cz - a.lo[2] + 1) * (any + 2) + (cy - a.lo[1] + 1)];
                cells = 0;
                for (std::uint64_t m = occupied; m != 0; m &= m - 1) {
                    const int x = b.lo[0] + __builtin_ctzll(m);
                    if (x >= bx0 && x <= bx1 && ((near >> (x - a.lo[0] + 1)) & 1u) != 0)
                        cells |= std::uint64_t{1} << (x - bx0);
                }
                if (cells == 0)
                    continue;
            }
            for (int cx = bx0; cx <= bx1; ++cx) {
                if (cx - bx0 < 64 && ((cells >> (cx - bx0)) & 1u) == 0)
                    continue;
                const int x0 = std::max(cx - 1, a.lo[0]), x1 = std::min(cx + 1, a.hi[0]);
                const int jTo = cellStart[bRow + cx + 1];
                for (int je = cellStart[bRow + cx]; je < jTo; ++je) {
                    const int j = entryIndex[je];
                    const Lanes px = splat(ex[je]), py = splat(ey[je]), pz = splat(ez[je]);
                    for (int z = z0; z <= z1; ++z)
                        for (int y = y0; y <= y1; ++y) {
                            const int row = a.cellBase + ((z - a.lo[2]) * any + (y - a.lo[1])) * anx - a.lo[0];
                            const int to = cellStart[row + x1 + 1];
                            // Four entries at a time; each lane does the scalar (q - p).sqrLength().
                            for (int e = cellStart[row + x0]; e < to; e += 4) {
                                const Lanes dx = loadLanes(ex + e) - px, dy = loadLanes(ey + e) - py,
                                            dz = loadLanes(ez + e) - pz;
                                const Lanes d2 = dx * dx + dy * dy + dz * dz;
                                unsigned near = laneBits(d2 < range2) & ((1u << std::min(to - e, 4)) - 1u);
                                while (near != 0) {
                                    const int lane = __builtin_ctz(near);
                                    near &= near - 1u;
                                    candidates_.push_back({entryIndex[e + lane], j, d2[lane]});
                                }
                            }
                        }
                }
            }
        }
}

void ParticlePairGrid::orderPairs(std::span<const Float4> positions, std::span<const Float4> velocities,
                                  const BodyPairQuery& q, std::span<const Candidate> candidates, float margin,
                                  float dt) {
    const float range = q.range;
    const float rr = q.rr;
    const float reachA2 = (q.aSphereRadius + range) * (q.aSphereRadius + range);
    const float reachB2 = (q.bSphereRadius + range) * (q.bSphereRadius + range);
    ordered_.clear();
    for (const Candidate& c : candidates) {
        const Vec3 pi = positions[c.i].xyz(), pj = positions[c.j].xyz();
        if (!((pi - q.bSphereCenter).sqrLength() < reachB2) || (pj - q.aSphereCenter).sqrLength() >= reachA2)
            continue;
        const float reach = rr + margin + std::min((velocities[c.i].xyz() - velocities[c.j].xyz()).length() * dt, rr);
        if (c.d2 < reach * reach)
            ordered_.push_back({c.j, c.i, c.i}); // the cell is filled in below
    }
    if (ordered_.empty())
        return;

    // The grid whose cells order the pairs: over a's particles within reach of b's bounding sphere.
    Vec3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    for (int i = q.aFirst; i < q.aFirst + q.aCount; ++i) {
        const Vec3 p = positions[i].xyz();
        if ((p - q.bSphereCenter).sqrLength() < reachB2) {
            mn = Vec3::min(mn, p);
            mx = Vec3::max(mx, p);
        }
    }
    mn -= Vec3::one() * range;
    mx += Vec3::one() * range;
    const Vec3 size = mx - mn;
    float cell = range;
    auto cellsAlong = [&](float extent) {
        const float n = std::ceil(extent / cell);
        return n >= static_cast<float>(CELLS_ALONG_LIMIT) ? CELLS_ALONG_LIMIT : std::max(1, static_cast<int>(n));
    };
    auto cellTotal = [&] { return static_cast<double>(cellsAlong(size.x)) * cellsAlong(size.y) * cellsAlong(size.z); };
    while (cellTotal() > static_cast<double>(MAX_PAIR_GRID_CELLS))
        cell *= 2.0f;
    const int nx = cellsAlong(size.x), ny = cellsAlong(size.y), nz = cellsAlong(size.z);
    const float invCell = 1.0f / cell;
    struct Cell {
        int x, y, z;
    };
    auto cellOf = [&](Vec3 p) {
        return Cell{std::clamp(static_cast<int>((p.x - mn.x) * invCell), 0, nx - 1),
                    std::clamp(static_cast<int>((p.y - mn.y) * invCell), 0, ny - 1),
                    std::clamp(static_cast<int>((p.z - mn.z) * invCell), 0, nz - 1)};
    };
    size_t kept = 0;
    for (const Ordered& o : ordered_) {
        const Vec3 pj = positions[o.j].xyz();
        if (!inside(pj, mn, mx))
            continue;
        const Cell ci = cellOf(positions[o.i].xyz()), cj = cellOf(pj);
        // Only the 27 cells around j's are searched in that grid.
        if (std::abs(ci.x - cj.x) > 1 || std::abs(ci.y - cj.y) > 1 || std::abs(ci.z - cj.z) > 1)
            continue;
        ordered_[kept++] = {o.j, (ci.z * ny + ci.y) * nx + ci.x, o.i};
    }
    ordered_.resize(kept);
    std::sort(ordered_.begin(), ordered_.end(), [](const Ordered& x, const Ordered& y) {
        if (x.j != y.j)
            return x.j < y.j;
        return x.cell != y.cell ? x.cell < y.cell : x.i < y.i;
    });
    for (const Ordered& o : ordered_)
        pairs_.push_back({o.i, o.j});
}

} // namespace jf
