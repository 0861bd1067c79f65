/*
 * Gives an object its own editable mesh on demand: mesh() clones sharedMesh unless the weak
 * ownMesh_ shows that it already belongs to this object.
 */
#include "platform/render/MeshFilter.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderCodecs.h"

namespace jf {

Mesh& MeshFilter::mesh() {
    if (!sharedMesh) {
        sharedMesh = std::make_shared<Mesh>("Mesh");
        ownMesh_ = sharedMesh;
    } else if (ownMesh_.lock() != sharedMesh) {
        sharedMesh = sharedMesh->clone();
        sharedMesh->setName(sharedMesh->name() + " Instance");
        ownMesh_ = sharedMesh;
    }
    return *sharedMesh;
}

// The given mesh counts as this object's own, so mesh() will not clone it.
void MeshFilter::setMesh(std::shared_ptr<Mesh> m) {
    sharedMesh = std::move(m);
    ownMesh_ = sharedMesh;
}

void MeshFilter::describe(ComponentBuilder<MeshFilter>& b) {
    b.name("MeshFilter").field("mesh", &MeshFilter::sharedMesh);
}

} // namespace jf
