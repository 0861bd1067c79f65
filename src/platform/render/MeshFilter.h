#pragma once

#include "platform/core/Component.h"

#include <memory>

namespace jf {

class Mesh;

// Holds the mesh a MeshRenderer on the same object draws. `sharedMesh` may be shared between
// objects (a built-in mesh, a template's mesh); mesh() returns this object's own copy.
class MeshFilter : public Component {
public:
    static void describe(ComponentBuilder<MeshFilter>& b);

    std::shared_ptr<Mesh> sharedMesh;

    // This object's own mesh, copied from sharedMesh on first use (an empty mesh when unset).
    Mesh& mesh();
    void setMesh(std::shared_ptr<Mesh> m);

private:
    std::weak_ptr<const Mesh> ownMesh_;
};

} // namespace jf
