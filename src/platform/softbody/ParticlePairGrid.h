#pragma once

#include "platform/math/Vec3.h"
#include "platform/softbody/Float4.h"

#include <span>
#include <vector>

namespace jf {

// Two bodies whose particles may touch this step: a's particles first..first+count-1, likewise b's.
// Bodies are named by their solver slot; a's slot is lower than b's.
struct BodyPairQuery {
    int aBody = 0;
    int aFirst = 0;
    int aCount = 0;
    Vec3 aSphereCenter; // bounding sphere of a's particles (with their radius)
    float aSphereRadius = 0.0f;
    int bBody = 0;
    int bFirst = 0;
    int bCount = 0;
    Vec3 bSphereCenter;
    float bSphereRadius = 0.0f;
    float rr = 0.0f;    // sum of the two bodies' particle radii, world units
    float range = 0.0f; // search distance between particle centres, world units
};

// A particle of body a (i) and one of body b (j), by solver index.
struct ParticleIndexPair {
    int i;
    int j;
};

// Finds the particle pairs of many body pairs at once: one grid over every particle of the bodies
// involved is built per step, instead of one per pair of bodies. A pair (i, j) is found when the
// particles are closer than the query's range and than rr + margin + min(|vi - vj| dt, rr).
// The pairs of each query come in a fixed order: by j, then by the cell of i in a grid of cell size
// `range` (doubled until it has at most 32,768 cells) laid over a's particles within reach of b,
// then by i; the solver's results depend on that order bit for bit.
class ParticlePairGrid {
public:
    void find(std::span<const Float4> positions, std::span<const Float4> velocities,
              std::span<const BodyPairQuery> queries, float margin, float dt);
    // The pairs of query `q` of the last find, in the order above.
    std::span<const ParticleIndexPair> pairs(int q) const {
        return {pairs_.data() + pairStart_[q], pairs_.data() + pairStart_[q + 1]};
    }

private:
    struct Candidate {
        int query;
        int i;
        int j;
        float d2;
    };
    struct Ordered {
        int j;
        int cell;
        int i;
    };
    void buildGrid(std::span<const Float4> positions, std::span<const BodyPairQuery> queries);
    void gatherCandidates(std::span<const Float4> positions, std::span<const BodyPairQuery> queries);
    void orderPairs(std::span<const Float4> positions, std::span<const Float4> velocities, const BodyPairQuery& q,
                    std::span<const Candidate> candidates, float margin, float dt);

    // Bodies with a part in any query, by slot, ascending; their first particle and count.
    struct BodyRange {
        int body;
        int first;
        int count;
    };
    std::vector<BodyRange> bodies_;
    std::vector<int> bodySeen_; // by slot: index into bodies_ + 1, 0 for none

    // The grid: cells along x fastest, each cell's entries in solver index order.
    Vec3 origin_;
    float invCell_ = 1.0f;
    int nx_ = 1, ny_ = 1, nz_ = 1;
    std::vector<int> cellStart_;
    std::vector<int> cellMinBody_;    // lowest body slot in the cell (or a large number when empty)
    std::vector<int> nearMinBody_;    // lowest body slot in the cell and its 26 neighbours
    std::vector<int> scratchMinBody_; // for the separable neighbourhood minimum
    std::vector<float> entryX_, entryY_, entryZ_;
    std::vector<int> entryBody_, entryIndex_;
    std::vector<int> entryCell_; // by entry in fill order (solver order), for the counting sort

    std::vector<int> partnerQuery_; // by body slot: the query pairing it with the body being searched, or -1
    std::vector<int> queriesByB_;   // query indices ordered by b's slot
    std::vector<Candidate> candidates_;
    std::vector<Candidate> byQuery_;
    std::vector<int> queryStart_;
    std::vector<Ordered> ordered_;
    std::vector<ParticleIndexPair> pairs_;
    std::vector<int> pairStart_;
};

} // namespace jf
