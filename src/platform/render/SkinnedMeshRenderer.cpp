/*
 * Draws, measures and bakes a mesh whose vertex positions can be replaced from outside.
 * setDeformedVertices stores the positions along with the space they are in, and worldVertices
 * settles which positions apply and brings them to world space. bounds, draw and bakeMesh start
 * from that result, so they agree on the shape. Triangles, texture coordinates and colours are
 * still taken from sharedMesh.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderCodecs.h"

#include <stdexcept>
#include <string>

namespace jf {
namespace detail {
Bounds transformBounds(const Mat4& m, const Bounds& local);
void queueMesh(DrawList& out, const Material& material, const Mesh& mesh, const Vec3* positions);
} // namespace detail

void SkinnedMeshRenderer::setDeformedVertices(std::span<const Vec3> positions, bool worldSpace) {
    int expected = sharedMesh ? sharedMesh->vertexCount() : 0;
    // Without a mesh the expected count is 0, so an empty span is accepted and leaves no
    // deformation. The check comes before the assignment, so a rejected call keeps the earlier
    // positions.
    if (static_cast<int>(positions.size()) != expected)
        throw std::invalid_argument("skinned mesh of " + gameObject().name() + ": " + std::to_string(positions.size()) +
                                    " deformed vertices for a mesh of " + std::to_string(expected));
    deformed_.assign(positions.begin(), positions.end());
    deformedWorld_ = worldSpace;
}

void SkinnedMeshRenderer::clearDeformation() {
    // deformedWorld_ can keep its old value, because worldVertices reads it only when deformed
    // positions are in use.
    deformed_.clear();
}

std::vector<Vec3> SkinnedMeshRenderer::worldVertices() const {
    std::vector<Vec3> out;
    if (!sharedMesh)
        return out;
    // A mesh replaced after the last deformation falls back to its own positions.
    bool useDeformed = !deformed_.empty() && static_cast<int>(deformed_.size()) == sharedMesh->vertexCount();
    const std::vector<Vec3>& src = useDeformed ? deformed_ : sharedMesh->vertices();
    // World-space deformed positions are returned untouched; applying the object's matrix as well
    // would move them twice. Local deformed positions and the mesh's own vertices go through the
    // matrix below.
    if (useDeformed && deformedWorld_)
        return src;
    const Mat4& world = transform().localToWorldMatrix();
    out.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i)
        out[i] = world.transformPoint(src[i]);
    return out;
}

void SkinnedMeshRenderer::bakeMesh(Mesh& target) const {
    if (!sharedMesh) {
        target.clear();
        return;
    }
    std::vector<Vec3> world = worldVertices();
    // Positions stored in world space have to come back through the inverse matrix, so that an
    // object at x = 5 with a vertex at world x = 6 bakes it at local x = 1 when unrotated and
    // unscaled.
    Mat4 toLocal = transform().worldToLocalMatrix();
    for (Vec3& p : world)
        p = toLocal.transformPoint(p);
    target.clear();
    target.setVertices(std::move(world));
    target.setUv(sharedMesh->uv());
    target.setColors(sharedMesh->colors());
    target.setTriangles(sharedMesh->triangles());
    target.recalculateNormals();
}

Bounds SkinnedMeshRenderer::bounds() const {
    std::vector<Vec3> world = worldVertices();
    if (world.empty())
        return Bounds(transform().position(), Vec3{});
    // The box starts as a point on the first vertex; starting from a default box could pull in a
    // place the mesh does not reach.
    Bounds b(world[0], Vec3{});
    for (const Vec3& p : world)
        b.encapsulate(p);
    return b;
}

void SkinnedMeshRenderer::draw(DrawList& out, const Camera&) {
    if (!sharedMesh || !sharedMaterial)
        return;
    std::vector<Vec3> world = worldVertices();
    detail::queueMesh(out, *sharedMaterial, *sharedMesh, world.data());
}

void SkinnedMeshRenderer::describe(ComponentBuilder<SkinnedMeshRenderer>& b) {
    b.name("SkinnedMeshRenderer").inherits<Renderer>().field("mesh", &SkinnedMeshRenderer::sharedMesh);
}

} // namespace jf
