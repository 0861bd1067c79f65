/*
 * Flattens the path's curve with its own spacing settings and sets a wall piece on each stretch.
 * The position comes from the two end points, the rotation from their tangents and the length from
 * the distance along the curve.
 */
#include "level_elements/GeneratePathColliders.h"

#include "level_elements/BorderPieces.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/path/PathComponent.h"
#include "platform/path/VertexPath.h"
#include "platform/physics/Collider.h"
#include "platform/softbody/SoftBodyCollider.h"

#include <stdexcept>

namespace jf {

void GeneratePathColliders::start() {
    auto* path = getComponent<PathComponent>();
    if (!path)
        throw std::runtime_error("GeneratePathColliders on '" + gameObject().name() + "' needs a PathComponent");
    Transform* parent = transform().parent();
    if (!parent)
        throw std::runtime_error("GeneratePathColliders on '" + gameObject().name() +
                                 "' needs a parent to hold the wall pieces");
    // All three checks come before the first piece is made, so a failed one leaves no half-built
    // wall.
    if (!wallPrefab)
        throw std::runtime_error("GeneratePathColliders on '" + gameObject().name() + "' has no wallPrefab");

    const VertexPath vertices(path->bezierPath(), pieceAngleThreshold, pieceLength);
    if (vertices.numPoints() < 2)
        return;
    // The pieces are placed from the parent's position alone: its rotation and scale are not applied.
    const Vec3 origin = parent->position();
    for (int i = 0; i + 1 < vertices.numPoints(); ++i) {
        const Vec3 a = vertices.point(i);
        const Vec3 b = vertices.point(i + 1);
        // Tangents (1, 0) and (0, 1) average to (0.5, 0.5), a turn of 45 degrees. The mean needs
        // no normalising, as only its direction is used.
        const Vec3 t = (vertices.tangent(i) + vertices.tangent(i + 1)) * 0.5f;
        GameObject& piece = instantiate(*wallPrefab.tmpl, parent);
        piece.transform().setPositionAndRotation(origin + (a + b) * 0.5f, border_pieces::rotationAlong(t.x, t.y));
        const Vec3 scale = piece.transform().localScale();
        // Cumulative lengths of 3 and 4.5 give an x scale of 1.5, which fits a wall template one
        // unit long in x. The y and z scales stay as instantiated.
        piece.transform().setLocalScale(
            Vec3(vertices.cumulativeLength(i + 1) - vertices.cumulativeLength(i), scale.y, scale.z));
        piece.addComponent<BoxCollider>();
        piece.addComponent<SoftBodyCollider>();
    }
}

void GeneratePathColliders::describe(ComponentBuilder<GeneratePathColliders>& b) {
    b.name("GeneratePathColliders")
        .field("wallPrefab", &GeneratePathColliders::wallPrefab)
        .field("pieceLength", &GeneratePathColliders::pieceLength)
        .field("pieceAngleThreshold", &GeneratePathColliders::pieceAngleThreshold);
}

} // namespace jf
