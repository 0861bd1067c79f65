/*
 * Builds a flat rectangle of two triangles as a fresh shared mesh for the caller, and registers a
 * component type with no fields.
 */
#include "effects/DynamicMesh.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/render/Mesh.h"

namespace jf {

std::shared_ptr<Mesh> DynamicMesh::createMesh(float x, float y, float width, float height) {
    constexpr float LIFT = 0.01f; // above the floor, so the rectangle is not hidden in it
    auto mesh = std::make_shared<Mesh>("ScriptedMesh");
    mesh->setVertices({{x, LIFT, y}, {x, LIFT, y + height}, {x + width, LIFT, y + height}, {x + width, LIFT, y}});
    mesh->setUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Both triangles share the diagonal 0-2 and wind the same way, which gives them one common
    // normal.
    mesh->setTriangles({0, 1, 2, 0, 2, 3});
    mesh->recalculateNormals();
    return mesh;
}

void DynamicMesh::describe(ComponentBuilder<DynamicMesh>& b) {
    b.name("DynamicMesh");
}

} // namespace jf
