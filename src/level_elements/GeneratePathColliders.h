#pragma once

#include "platform/content/Template.h"
#include "platform/core/Component.h"

namespace jf {

// Builds wall pieces along the path on the same object, once, when the object starts: the curve is
// flattened with `pieceAngleThreshold` and `pieceLength`, and each stretch between two vertex points
// becomes a copy of wallPrefab under this object's parent, turned along the path's mean tangent and
// scaled in x to the curve length, with a box collider and a soft-body collider so that both rigid
// bodies and emojis collide with it.
class GeneratePathColliders : public Component {
public:
    static void describe(ComponentBuilder<GeneratePathColliders>& b);

    Prefab wallPrefab;
    float pieceLength = 1.0f;          // minimum spacing of vertex points, world units
    float pieceAngleThreshold = 10.0f; // largest turn of the path before a vertex point is added, degrees

    void start() override;
};

} // namespace jf
