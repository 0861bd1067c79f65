#include "platform/softbody/SoftBodyComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodyCollider.h"
#include "platform/softbody/SoftBodySkin.h"
#include "platform/softbody/SoftBodySolver.h"

namespace jf {

void registerSoftBodyComponents() {
    registerComponent<SoftBodySolver>("SoftBodySolver")
        .field("gravity", &SoftBodySolver::gravity)
        .field("substeps", &SoftBodySolver::substeps)
        .field("collisionMargin", &SoftBodySolver::collisionMargin)
        .field("particleFriction", &SoftBodySolver::particleFriction)
        .field("sleepThreshold", &SoftBodySolver::sleepThreshold)
        .field("damping", &SoftBodySolver::damping)
        .method("updateParameters", &SoftBodySolver::updateParameters);
    registerComponent<SoftBodyActor>("SoftBodyActor")
        .field("blueprint", &SoftBodyActor::blueprint)
        .field("phase", &SoftBodyActor::phase);
    registerComponent<SoftBodyCollider>("SoftBodyCollider")
        .field("thickness", &SoftBodyCollider::thickness)
        .field("phase", &SoftBodyCollider::phase)
        .field("friction", &SoftBodyCollider::friction);
    registerComponent<SoftBodySkin>("SoftBodySkin")
        .field("faceUpright", &SoftBodySkin::faceUpright)
        .field("faceSettleTime", &SoftBodySkin::faceSettleTime);
}

} // namespace jf
