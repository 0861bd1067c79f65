/*
 * Walks the path's world points and builds one piece for each pair of neighbours, so 5 points give
 * 4 pieces. The placing and the checks on the prefabs are left to border_pieces.
 */
#include "level_elements/Border.h"

#include "level_elements/BorderPieces.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/path/PathComponent.h"

#include <stdexcept>

namespace jf {

void Border::start() {
    auto* path = getComponent<PathComponent>();
    if (!path)
        throw std::runtime_error("Border on '" + gameObject().name() + "' needs a PathComponent");
    const int count = path->path().numPoints();
    // A path with fewer than two points gets no pieces and no error.
    for (int i = 0; i + 1 < count; ++i)
        createBorder(path->worldPoint(i), path->worldPoint(i + 1));
}

void Border::createBorder(Vec3 a, Vec3 b) {
    const Vec3 d = b - a;
    const std::string owner = "Border on '" + gameObject().name() + "'";
    // An unset box prefab throws here, at the first segment. From (0, 0) to (4, 0) the centre is
    // (2, 0), the length 4 and the angle 0.
    border_pieces::placeBox(borderCubeColliderPrefab, transform(), a + d * 0.5f, border_pieces::rotationAlong(d.x, d.y),
                            d.length(), owner);
    if (borderLineRendererPrefab)
        border_pieces::placeLine(borderLineRendererPrefab, transform(), a, b, owner);
}

void Border::describe(ComponentBuilder<Border>& b) {
    b.name("Border")
        .field("borderCubeColliderPrefab", &Border::borderCubeColliderPrefab)
        .field("borderLineRendererPrefab", &Border::borderLineRendererPrefab);
}

} // namespace jf
