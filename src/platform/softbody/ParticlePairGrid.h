#pragma once

#include "platform/math/Vec3.h"
#include "platform/softbody/Float4.h"
#include "platform/softbody/StableKeyOrder.h"

#include <cstdint>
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

// Finds the particle pairs of body pairs. For each pair of bodies, a's particles within reach of b's
// bounding sphere span a grid (cell size `range`, doubled until it has at most 32,768 cells) that
// orders the pairs; b's particles within reach of a's are tested against those of a's particles near
// them. A pair (i, j) is found when the particles lie in neighbouring cells (or the same one) and are
// closer than the query's range and than rr + margin + min(|vi - vj| dt, rr). The pairs of each query
// come in a fixed order, by j, then by the cell of i, then by i; the solver's results depend on that
// order bit for bit. Only particles near the sphere round the other body's particle centres (smaller
// than its bounding sphere) are tested against each other.
class ParticlePairGrid {
public:
    void find(std::span<const Float4> positions, std::span<const Float4> velocities,
              std::span<const BodyPairQuery> queries, float margin, float dt);
    // The pairs of all queries of the last find, query after query; those of query `q` alone below.
    std::span<const ParticleIndexPair> pairs() const { return {pairs_.data(), pairCount_}; }
    int pairStart(int q) const { return pairStart_[q]; }
    // The pairs of query `q` of the last find, in the order above.
    std::span<const ParticleIndexPair> pairs(int q) const {
        return {pairs_.data() + pairStart_[q], pairs_.data() + pairStart_[q + 1]};
    }

private:
    void findPairs(std::span<const Float4> velocities, const BodyPairQuery& q, float margin, float dt);

    // A cell of the grid that orders one body pair's pairs.
    struct GridCell {
        int x, y, z;
    };
    // A particle taking part in the search of one body pair, with what a pair test reads of it in one place.
    struct SearchParticle {
        float x, y, z;
        float vx, vy, vz;
        GridCell cell;
        int index;
    };
    std::vector<float> reachOfBody_; // by body slot: farthest particle centre from its bounding sphere's centre
    std::vector<float> x_, y_, z_;   // the queried bodies' coordinates, one array per axis, for this search
    // By body slot, where its groups of four particles start in prefixReach2_: for each group, the largest
    // squared distance from the bounding sphere's centre of the particles up to its end, lane by lane.
    std::vector<size_t> prefixOfBody_;
    std::vector<float> prefixReach2_;
    // Scratch of one body pair, kept between calls so that a step allocates nothing.
    std::vector<int> subset_;                     // a's particles near b's particle centres, by i
    std::vector<int> candidates_;                 // b's particles near a's, within the grid, by j
    std::vector<int> entries_;                    // those of a's near b's candidates, by i
    std::vector<float> entryX_, entryY_, entryZ_; // their coordinates
    std::vector<GridCell> entryCells_;            // their cells
    std::vector<std::uint32_t> entryKeys_;        // and the index of each cell
    std::vector<int> entryOrder_;                 // the entries by the index of their cell, then by i
    StableKeyOrder entryOrdering_;
    // The entries in that order: coordinates one array per axis for the scan, and all of each together.
    std::vector<float> sortedX_, sortedY_, sortedZ_;
    std::vector<SearchParticle> sortedEntries_;
    std::vector<SearchParticle> near_; // the candidates within reach of the entries' bounds, by j
    // (entry, near particle) of each entry within range of a near particle, in the order of the pairs.
    std::vector<int> hitEntries_, hitNear_;
    std::vector<ParticleIndexPair> pairs_; // room for the pairs; the first pairCount_ are this search's
    size_t pairCount_ = 0;
    std::vector<int> pairStart_;
};

} // namespace jf
