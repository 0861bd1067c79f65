#pragma once

#include "platform/math/Vec3.h"
#include "platform/softbody/Float4.h"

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
    void gatherCandidates(const BodyPairQuery& query);
    void orderPairs(std::span<const Float4> positions, std::span<const Float4> velocities, const BodyPairQuery& q,
                    std::span<const Candidate> candidates, float margin, float dt);

    // Each body with a part in any query has its own grid over the cells its particles occupy, in cell
    // coordinates shared by all bodies; entries of a body's grid come cell by cell, x fastest.
    struct BodyGrid {
        int body; // solver slot
        int first;
        int count;
        Vec3 boundsMin, boundsMax; // of its particles with finite positions
        int lo[3], hi[3];          // cell box of its particles
        int cellBase;              // into cellStart_
        bool masked;               // has occupancy rows (narrow enough along x)
        int rowBase;               // into occupancy_: one row per (y, z) of its cell box
        int nearRowBase;           // into nearOccupancy_: one row per (y, z) of the box grown by one cell
    };
    std::vector<BodyGrid> grids_; // ascending by slot
    std::vector<int> gridOf_;     // by slot: index into grids_, or -1
    Vec3 origin_;
    float invCell_ = 1.0f;
    std::vector<float> ranges_; // of the queries
    std::vector<int> cellStart_;
    std::vector<float> entryX_, entryY_, entryZ_; // padded by three, so four lanes may always be read
    std::vector<int> entryIndex_;
    std::vector<std::uint64_t> occupancy_;     // bit x - lo.x set when the cell holds a particle
    std::vector<std::uint64_t> nearOccupancy_; // bit x - lo.x + 1 set when a cell within one is occupied
    std::vector<int> entryCell_;               // by particle in fill order, for the counting sort

    std::vector<Candidate> candidates_;
    std::vector<Ordered> ordered_;
    std::vector<ParticleIndexPair> pairs_;
    std::vector<int> pairStart_;
};

} // namespace jf
