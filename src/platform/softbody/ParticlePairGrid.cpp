#include "platform/softbody/ParticlePairGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace jf {
namespace {

constexpr long MAX_PAIR_GRID_CELLS = 1 << 15;
constexpr long MIN_SHARED_GRID_CELLS = 1 << 15;
constexpr int CELLS_ALONG_LIMIT = 1 << 30;

bool finite(const Float4& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool inside(Vec3 p, Vec3 mn, Vec3 mx) {
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

// Cell coordinate along one axis of the shared grid; `offset` is never negative.
int cellAlong(float offset, float invCell, int cells) {
    const float f = offset * invCell;
    return f >= static_cast<float>(cells - 1) ? cells - 1 : static_cast<int>(f);
}

// Minimum of each cell and its two neighbours along one axis (stride between neighbours, count along it).
void minAlong(const std::vector<int>& in, std::vector<int>& out, int stride, int count) {
    const int total = static_cast<int>(in.size());
    for (int c = 0; c < total; ++c) {
        const int k = (c / stride) % count;
        int m = in[c];
        if (k > 0)
            m = std::min(m, in[c - stride]);
        if (k + 1 < count)
            m = std::min(m, in[c + stride]);
        out[c] = m;
    }
}

} // namespace

void ParticlePairGrid::find(std::span<const Float4> positions, std::span<const Float4> velocities,
                            std::span<const BodyPairQuery> queries, float margin, float dt) {
    pairs_.clear();
    pairStart_.assign(queries.size() + 1, 0);
    if (queries.empty())
        return;
    buildGrid(positions, queries);
    gatherCandidates(positions, queries);

    // The candidates grouped by query, each group in the order found.
    queryStart_.assign(queries.size() + 1, 0);
    for (const Candidate& c : candidates_)
        ++queryStart_[static_cast<size_t>(c.query) + 1];
    for (size_t q = 0; q < queries.size(); ++q)
        queryStart_[q + 1] += queryStart_[q];
    byQuery_.resize(candidates_.size());
    for (const Candidate& c : candidates_)
        byQuery_[queryStart_[c.query]++] = c;
    for (size_t q = queries.size(); q > 0; --q)
        queryStart_[q] = queryStart_[q - 1];
    queryStart_[0] = 0;

    for (size_t q = 0; q < queries.size(); ++q) {
        const std::span<const Candidate> group{byQuery_.data() + queryStart_[q], byQuery_.data() + queryStart_[q + 1]};
        if (!group.empty())
            orderPairs(positions, velocities, queries[q], group, margin, dt);
        pairStart_[q + 1] = static_cast<int>(pairs_.size());
    }
}

void ParticlePairGrid::buildGrid(std::span<const Float4> positions, std::span<const BodyPairQuery> queries) {
    bodies_.clear();
    int maxSlot = 0;
    for (const BodyPairQuery& q : queries)
        maxSlot = std::max({maxSlot, q.aBody, q.bBody});
    bodySeen_.assign(static_cast<size_t>(maxSlot) + 1, 0);
    auto add = [&](int body, int first, int count) {
        if (bodySeen_[body] == 0) {
            bodies_.push_back({body, first, count});
            bodySeen_[body] = static_cast<int>(bodies_.size());
        }
    };
    float maxRange = 0.0f;
    for (const BodyPairQuery& q : queries) {
        add(q.aBody, q.aFirst, q.aCount);
        add(q.bBody, q.bFirst, q.bCount);
        maxRange = std::max(maxRange, q.range);
    }
    std::sort(bodies_.begin(), bodies_.end(), [](const BodyRange& x, const BodyRange& y) { return x.body < y.body; });

    Vec3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    int entries = 0;
    for (const BodyRange& b : bodies_)
        for (int i = b.first; i < b.first + b.count; ++i)
            if (finite(positions[i])) {
                mn = Vec3::min(mn, positions[i].xyz());
                mx = Vec3::max(mx, positions[i].xyz());
                ++entries;
            }
    if (entries == 0)
        mn = mx = Vec3{};
    origin_ = mn;
    // A little over the largest range, so that rounding never puts two particles within range of each
    // other more than one cell apart.
    double cell = std::max(static_cast<double>(maxRange) * 1.001 + 1e-6, 1e-6);
    const Vec3 size = mx - mn;
    auto cellsAlong = [&](float extent) { return std::floor(static_cast<double>(extent) / cell) + 1.0; };
    const double limit = static_cast<double>(std::max(MIN_SHARED_GRID_CELLS, 4L * entries));
    while (cellsAlong(size.x) * cellsAlong(size.y) * cellsAlong(size.z) > limit)
        cell *= 2.0;
    nx_ = static_cast<int>(cellsAlong(size.x));
    ny_ = static_cast<int>(cellsAlong(size.y));
    nz_ = static_cast<int>(cellsAlong(size.z));
    invCell_ = static_cast<float>(1.0 / cell);
    const int cellCount = nx_ * ny_ * nz_;

    cellStart_.assign(static_cast<size_t>(cellCount) + 1, 0);
    entryCell_.clear();
    for (const BodyRange& b : bodies_)
        for (int i = b.first; i < b.first + b.count; ++i)
            if (finite(positions[i])) {
                const Vec3 p = positions[i].xyz();
                const int cx = cellAlong(p.x - origin_.x, invCell_, nx_);
                const int cy = cellAlong(p.y - origin_.y, invCell_, ny_);
                const int cz = cellAlong(p.z - origin_.z, invCell_, nz_);
                const int c = (cz * ny_ + cy) * nx_ + cx;
                entryCell_.push_back(c);
                ++cellStart_[static_cast<size_t>(c) + 1];
            }
    for (int c = 0; c < cellCount; ++c)
        cellStart_[c + 1] += cellStart_[c];
    entryX_.resize(static_cast<size_t>(entries));
    entryY_.resize(static_cast<size_t>(entries));
    entryZ_.resize(static_cast<size_t>(entries));
    entryBody_.resize(static_cast<size_t>(entries));
    entryIndex_.resize(static_cast<size_t>(entries));
    cellMinBody_.assign(static_cast<size_t>(cellCount), INT_MAX);
    int e = 0;
    for (const BodyRange& b : bodies_)
        for (int i = b.first; i < b.first + b.count; ++i)
            if (finite(positions[i])) {
                const int c = entryCell_[e++];
                const int slot = cellStart_[c]++;
                entryX_[slot] = positions[i].x;
                entryY_[slot] = positions[i].y;
                entryZ_[slot] = positions[i].z;
                entryBody_[slot] = b.body;
                entryIndex_[slot] = i;
                cellMinBody_[c] = std::min(cellMinBody_[c], b.body);
            }
    // The fill advanced every start to the next cell's start; shift back.
    for (int c = cellCount; c > 0; --c)
        cellStart_[c] = cellStart_[c - 1];
    cellStart_[0] = 0;

    nearMinBody_.resize(static_cast<size_t>(cellCount));
    scratchMinBody_.resize(static_cast<size_t>(cellCount));
    minAlong(cellMinBody_, nearMinBody_, 1, nx_);
    minAlong(nearMinBody_, scratchMinBody_, nx_, ny_);
    minAlong(scratchMinBody_, nearMinBody_, nx_ * ny_, nz_);
}

void ParticlePairGrid::gatherCandidates(std::span<const Float4> positions, std::span<const BodyPairQuery> queries) {
    candidates_.clear();
    queriesByB_.resize(queries.size());
    for (size_t q = 0; q < queries.size(); ++q)
        queriesByB_[q] = static_cast<int>(q);
    std::sort(queriesByB_.begin(), queriesByB_.end(), [&](int x, int y) {
        return queries[x].bBody != queries[y].bBody ? queries[x].bBody < queries[y].bBody : x < y;
    });
    partnerQuery_.assign(bodySeen_.size(), -1);
    // Local copies: the candidate list's growth cannot then make the compiler reload them per entry.
    const int* const cellStart = cellStart_.data();
    const int* const nearMin = nearMinBody_.data();
    const int* const cellMin = cellMinBody_.data();
    const float* const ex = entryX_.data();
    const float* const ey = entryY_.data();
    const float* const ez = entryZ_.data();
    const int* const entryBody = entryBody_.data();
    const int* const entryIndex = entryIndex_.data();
    int* const partner = partnerQuery_.data();
    for (size_t g = 0; g < queriesByB_.size();) {
        const BodyPairQuery& first = queries[queriesByB_[g]];
        const int bodyB = first.bBody;
        size_t end = g;
        while (end < queriesByB_.size() && queries[queriesByB_[end]].bBody == bodyB) {
            partner[queries[queriesByB_[end]].aBody] = queriesByB_[end];
            ++end;
        }
        for (int j = first.bFirst; j < first.bFirst + first.bCount; ++j) {
            if (!finite(positions[j]))
                continue;
            const Vec3 p = positions[j].xyz();
            const int cx = cellAlong(p.x - origin_.x, invCell_, nx_);
            const int cy = cellAlong(p.y - origin_.y, invCell_, ny_);
            const int cz = cellAlong(p.z - origin_.z, invCell_, nz_);
            // Only particles with a lower body's particle nearby can be the j of a pair.
            if (nearMin[(cz * ny_ + cy) * nx_ + cx] >= bodyB)
                continue;
            for (int z = std::max(cz - 1, 0); z <= std::min(cz + 1, nz_ - 1); ++z)
                for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, ny_ - 1); ++y)
                    for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, nx_ - 1); ++x) {
                        // A cell's entries come by body slot, so those of lower bodies are its first ones.
                        const int c = (z * ny_ + y) * nx_ + x;
                        if (cellMin[c] >= bodyB)
                            continue;
                        const int to = cellStart[c + 1];
                        for (int e = cellStart[c]; e < to && entryBody[e] < bodyB; ++e) {
                            const int q = partner[entryBody[e]];
                            if (q < 0)
                                continue;
                            const float dx = ex[e] - p.x, dy = ey[e] - p.y, dz = ez[e] - p.z;
                            const float d2 = dx * dx + dy * dy + dz * dz;
                            const float range = queries[q].range;
                            if (d2 < range * range)
                                candidates_.push_back({q, entryIndex[e], j, d2});
                        }
                    }
        }
        for (size_t k = g; k < end; ++k)
            partner[queries[queriesByB_[k]].aBody] = -1;
        g = end;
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
