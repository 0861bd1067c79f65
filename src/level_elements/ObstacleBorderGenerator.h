#pragma once

#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/math/Vec2.h"

#include <vector>

namespace jf {

// Walls in the chain of Obstacle markers found under this object's parent, once, when the object
// starts: two walls run WALL_OFFSET units to either side of the chain and WALL_OFFSET units past both of
// its ends, each segment a copy of borderCubeColliderPrefab plus a drawn line.
class ObstacleBorderGenerator : public Component {
public:
    static void describe(ComponentBuilder<ObstacleBorderGenerator>& b);

    Prefab borderCubeColliderPrefab;
    Prefab borderLineRendererPrefab;

    static constexpr float WALL_OFFSET = 5.0f; // world units

    void start() override;

    // The chain (x, y of each marker, in search order) extended at both ends, and the two walls'
    // points. Throws std::out_of_range for fewer than two points.
    struct Walls {
        std::vector<Vec2> chain;
        std::vector<Vec2> left;
        std::vector<Vec2> right;
    };
    static Walls computeWalls(std::vector<Vec2> points);

private:
    // One wall piece from a to b in the z = 0 plane, and its line.
    void createBorder(Vec2 a, Vec2 b);
    void addLineRenderer(Vec2 a, Vec2 b);
};

} // namespace jf
