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
// The shape always follows the particles; only the picture on it is turned back towards upright,
// so the face stays readable while the body rolls.
class SoftBodySkin : public Component {
public:
    static void describe(ComponentBuilder<SoftBodySkin>& b);

    // Share of the body's roll (about the view axis) that the face does not follow: 0 turns the
    // face with the body, 1 keeps it upright.
    float faceUpright = 0.8f;
    // Seconds in which a face tilted by rolling settles back towards upright.
    float faceSettleTime = 0.3f;

    void lateUpdate() override;
    const SkinBinding& binding() const { return binding_; }
    // The face's turn in degrees about the view axis this frame (counter-clockwise positive).
    float faceAngle() const { return faceAngle_; }

private:
    void keepFaceUpright(float bodyRollDegrees);
    float lastRoll_ = 0.0f;
    bool rollKnown_ = false;

    SkinBinding binding_;
    const Mesh* boundMesh_ = nullptr;
    std::vector<Vec3> deformed_;
    std::vector<Vec2> restUv_; // the mesh's own texture coordinates, turned each frame
    float faceAngle_ = 0.0f;
};

} // namespace jf
