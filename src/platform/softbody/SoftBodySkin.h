#pragma once

#include "platform/core/Component.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/softbody/SkinBinding.h"

#include <vector>

namespace jf {

class Mesh;

// The emoji's skin: on every frame it writes the vertices of the SkinnedMeshRenderer on its object
// (a disc mesh whose texture is the face) deformed by the SoftBodyActor on the same object.
class SoftBodySkin : public Component {
public:
    void lateUpdate() override;
    const SkinBinding& binding() const { return binding_; }

private:
    SkinBinding binding_;
    const Mesh* boundMesh_ = nullptr;
    std::vector<Vec3> deformed_;
};

} // namespace jf
