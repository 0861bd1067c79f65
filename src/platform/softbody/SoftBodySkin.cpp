#include "platform/softbody/SoftBodySkin.h"

#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodySolver.h"

namespace jf {

void SoftBodySkin::lateUpdate() {
    SoftBodyActor* actor = getComponent<SoftBodyActor>();
    SkinnedMeshRenderer* renderer = getComponent<SkinnedMeshRenderer>();
    if (!actor || !renderer || !renderer->sharedMesh)
        return;
    if (!actor->isLoaded() || !actor->particleTemplate() || actor->solverIndices().empty()) {
        renderer->clearDeformation();
        return;
    }
    const Mesh* mesh = renderer->sharedMesh.get();
    if (mesh != boundMesh_ || binding_.vertexCount() != mesh->vertexCount()) {
        // Bind in body space: the actor's rest positions and the mesh scaled like the body.
        const Vec3 scale = transform().lossyScale();
        std::vector<Vec3> rest, verts;
        for (const Vec3& p : actor->particleTemplate()->restPositions)
            rest.push_back(Vec3::scale(p, scale));
        for (const Vec3& v : mesh->vertices())
            verts.push_back(Vec3::scale(v, scale));
        binding_.bind(rest, verts);
        boundMesh_ = mesh;
    }
    binding_.deform(actor->solver()->positions(), actor->solverIndices().front(), actor->bodyRotation(), deformed_);
    renderer->setDeformedVertices(deformed_, true);
}

} // namespace jf
