/*
 * Finds the mesh the object draws, pads its bounds and returns their corners in world x and y.
 */
#include "level_elements/Obstacle.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/math/Bounds.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <stdexcept>

namespace jf {

std::vector<Vec2> Obstacle::getCollisionBorder() const {
    const Mesh* mesh = nullptr;
    // The filter's mesh comes first; the renderer is asked only when there is no filter or it
    // holds no mesh.
    if (auto* filter = getComponent<MeshFilter>())
        mesh = filter->sharedMesh.get();
    if (!mesh)
        if (auto* renderer = getComponent<MeshRenderer>())
            mesh = renderer->drawnMesh();
    if (!mesh)
        throw std::runtime_error("Obstacle on '" + gameObject().name() + "' draws no mesh");
    Bounds b = mesh->bounds();
    // Extents are half sizes: 1.5 on each gives 3 in full, and a mesh from -1 to 1 becomes -2.5 to
    // 2.5 before the transform.
    b.extents += Vec3(BORDER_PADDING, BORDER_PADDING, BORDER_PADDING) * 0.5f;
    const Vec3 mn = b.min();
    const Vec3 mx = b.max();
    std::vector<Vec2> corners;
    for (Vec3 p : {Vec3(mn.x, mn.y, mn.z), Vec3(mn.x, mx.y, mn.z), Vec3(mx.x, mx.y, mn.z), Vec3(mx.x, mn.y, mn.z)}) {
        const Vec3 w = transform().transformPoint(p);
        corners.emplace_back(w.x, w.y);
    }
    return corners;
}

void Obstacle::describe(ComponentBuilder<Obstacle>& b) {
    b.name("Obstacle");
}

} // namespace jf
