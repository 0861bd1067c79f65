#pragma once

#include "platform/math/Vec3.h"
#include "platform/render/Renderer.h"

#include <span>
#include <vector>

namespace jf {

class Mesh;

// Draws a mesh whose vertex positions a deformer (the soft-body skin) replaces every frame. The
// triangles, texture coordinates and colours come from `sharedMesh`; the positions from the last
// setDeformedVertices call, or from the mesh itself until one is made.
class SkinnedMeshRenderer : public Renderer {
public:
    static void describe(ComponentBuilder<SkinnedMeshRenderer>& b);

    std::shared_ptr<Mesh> sharedMesh;

    // New positions for every vertex of sharedMesh, in world space (`worldSpace` true) or in this
    // object's local space. A count other than the mesh's vertex count throws std::invalid_argument.
    void setDeformedVertices(std::span<const Vec3> positions, bool worldSpace = true);
    // Back to the mesh's own positions.
    void clearDeformation();
    bool hasDeformation() const { return !deformed_.empty(); }
    // The positions drawn, in world space.
    std::vector<Vec3> worldVertices() const;
    // Writes the drawn positions (local space of this object) into `target` with the mesh's data.
    void bakeMesh(Mesh& target) const;

    Bounds bounds() const override;
    void draw(DrawList& out, const Camera& camera) override;

private:
    std::vector<Vec3> deformed_;
    bool deformedWorld_ = true;
};

} // namespace jf
