/*
 * Draws a mesh by moving its vertices to world space on the CPU and adding them to the draw list.
 * drawnMesh() picks the mesh for both bounds() and draw(), and the helpers in `detail` do the
 * geometry: one boxes a transformed box, the other copies vertex data and indices into the list.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderCodecs.h"

namespace jf {

namespace detail {
// World box of a local box under `m` (the eight corners transformed).
Bounds transformBounds(const Mat4& m, const Bounds& local) {
    Vec3 c = local.center, e = local.extents;
    Bounds out(m.transformPoint(c), Vec3{});
    // Bits 0, 1 and 2 of i choose the signs of x, y and z, so i = 5 is the corner (+x, -y, +z).
    // All eight are needed, since a rotation can make any of them the outermost.
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z)};
        out.encapsulate(m.transformPoint(corner));
    }
    return out;
}

// Queues `mesh` with its positions replaced by `positions` (already in world space).
void queueMesh(DrawList& out, const Material& material, const Mesh& mesh, const Vec3* positions) {
    const auto& tris = mesh.triangles();
    if (tris.empty() || mesh.vertexCount() == 0)
        return;
    DrawVertex* v = nullptr;
    int* idx = nullptr;
    out.append(material, static_cast<std::uint32_t>(mesh.vertexCount()), static_cast<std::uint32_t>(tris.size()), &v,
               &idx, material.doubleSided);
    const auto& uv = mesh.uv();
    const auto& colors = mesh.colors();
    for (size_t i = 0; i < static_cast<size_t>(mesh.vertexCount()); ++i) {
        // `positions` must hold one entry per vertex; only the uv and colour lists may be shorter.
        v[i].position = positions[i];
        v[i].uv = i < uv.size() ? uv[i] : Vec2{};
        v[i].color = i < colors.size() ? colors[i] : Color::white();
    }
    std::copy(tris.begin(), tris.end(), idx);
}
} // namespace detail

Mesh* MeshRenderer::drawnMesh() const {
    // A filter without a mesh does not count: the renderer's own `mesh` is used then too.
    if (auto* filter = gameObject().getComponent<MeshFilter>(); filter && filter->sharedMesh)
        return filter->sharedMesh.get();
    return mesh.get();
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = drawnMesh();
    // With nothing to draw, the box shrinks to a point at the object's position.
    if (!m)
        return Bounds(transform().position(), Vec3{});
    return detail::transformBounds(transform().localToWorldMatrix(), m->bounds());
}

void MeshRenderer::draw(DrawList& out, const Camera&) {
    const Mesh* m = drawnMesh();
    if (!m || !sharedMaterial)
        return;
    const Mat4& world = transform().localToWorldMatrix();
    std::vector<Vec3> positions(m->vertices().size());
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = world.transformPoint(m->vertices()[i]);
    detail::queueMesh(out, *sharedMaterial, *m, positions.data());
}

void MeshRenderer::describe(ComponentBuilder<MeshRenderer>& b) {
    b.name("MeshRenderer").inherits<Renderer>().field("mesh", &MeshRenderer::mesh);
}

} // namespace jf
