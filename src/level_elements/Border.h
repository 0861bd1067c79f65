#pragma once

#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/math/Vec3.h"

namespace jf {

// Lays border pieces end to end along the vertex points of the path on the same object, once, when the
// object starts. Each piece is a copy of borderCubeColliderPrefab whose root box collider is stretched
// along x to the segment; when borderLineRendererPrefab is set each piece is also drawn as a line.
class Border : public Component {
public:
    static void describe(ComponentBuilder<Border>& b);

    Prefab borderCubeColliderPrefab;
    Prefab borderLineRendererPrefab;

    void start() override;

private:
    // One piece from world point a to world point b, centred between them (z included).
    void createBorder(Vec3 a, Vec3 b);
};

} // namespace jf
