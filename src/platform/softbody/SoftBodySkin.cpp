#include "platform/softbody/SoftBodySkin.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodySolver.h"

#include <algorithm>
#include <cmath>

namespace jf {
namespace {

// Rotation about the view (z) axis contained in `q` (its twist), in degrees.
float rollAboutViewAxis(Quat q) {
    return 2.0f * std::atan2(q.z, q.w) * 57.29578f;
}

} // namespace

void SoftBodySkin::lateUpdate() {
    SoftBodyActor* actor = getComponent<SoftBodyActor>();
    SkinnedMeshRenderer* renderer = getComponent<SkinnedMeshRenderer>();
    if (!actor || !renderer || !renderer->sharedMesh)
        return;
    if (!actor->isLoaded() || !actor->particleTemplate() || actor->solverIndices().empty()) {
        renderer->clearDeformation();
        return;
    }
    if (faceUpright > 0.0f && (!boundMesh_ || renderer->sharedMesh.get() != boundMesh_)) {
        // The face's coordinates change every frame: work on this object's own copy of the mesh.
        renderer->sharedMesh = renderer->sharedMesh->clone();
        restUv_ = renderer->sharedMesh->uv();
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
    const Quat rotation = actor->bodyRotation();
    binding_.deform(actor->solver()->positions(), actor->solverIndices().front(), rotation, deformed_);
    renderer->setDeformedVertices(deformed_, true);
    if (faceUpright > 0.0f)
        keepFaceUpright(rollAboutViewAxis(rotation));
}

void SoftBodySkin::keepFaceUpright(float bodyRollDegrees) {
    SkinnedMeshRenderer* renderer = getComponent<SkinnedMeshRenderer>();
    // The face takes a share of each frame's roll and eases back to upright, so a roll shows as a
    // tilt that settles, with no jump when the body turns past half a turn.
    const float upright = std::clamp(faceUpright, 0.0f, 1.0f);
    const float turn = rollKnown_ ? mathf::deltaAngle(lastRoll_, bodyRollDegrees) : 0.0f;
    lastRoll_ = bodyRollDegrees;
    rollKnown_ = true;
    faceAngle_ += turn * (1.0f - upright);
    if (faceSettleTime > 0.0f)
        faceAngle_ -= faceAngle_ * std::min(1.0f, Time::deltaTime() / faceSettleTime);
    else
        faceAngle_ = 0.0f;
    // Each vertex has turned with the body; it shows the part of the picture that lies there once
    // the picture is turned back by the roll the face does not show.
    const float a = (bodyRollDegrees - faceAngle_) * 0.017453292f;
    const float c = std::cos(a), s = std::sin(a);
    std::vector<Vec2> uv(restUv_.size());
    for (size_t i = 0; i < restUv_.size(); ++i) {
        const Vec2 d = restUv_[i] - Vec2{0.5f, 0.5f};
        uv[i] = Vec2{0.5f + d.x * c - d.y * s, 0.5f + d.x * s + d.y * c};
    }
    renderer->sharedMesh->setUv(std::move(uv));
}

void SoftBodySkin::describe(ComponentBuilder<SoftBodySkin>& b) {
    b.name("SoftBodySkin")
        .field("faceUpright", &SoftBodySkin::faceUpright)
        .range(0, 1)
        .field("faceSettleTime", &SoftBodySkin::faceSettleTime)
        .range(0, 3600);
}

} // namespace jf
