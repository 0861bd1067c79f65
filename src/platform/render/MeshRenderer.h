#pragma once

#include "platform/render/Renderer.h"

namespace jf {

class Mesh;

// Draws the mesh of the MeshFilter on the same object with its material. For one-component
// templates it also accepts a mesh of its own ("mesh" field), used when no MeshFilter is present.
class MeshRenderer : public Renderer {
public:
    static void describe(ComponentBuilder<MeshRenderer>& b);

    std::shared_ptr<Mesh> mesh;

    // The mesh drawn: the MeshFilter's when there is one, else `mesh`.
    Mesh* drawnMesh() const;

    Bounds bounds() const override;
    void draw(DrawList& out, const Camera& camera) override;
};

} // namespace jf
