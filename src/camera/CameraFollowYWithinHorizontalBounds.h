#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace jf {

class Camera;
class GameObject;
class Transform;

// The rig of play: stands the camera at the distance where the configured half-width (or
// half-height) of the level fills the view, then follows only the height of its target. The
// distance follows the camera's viewport: a new view shape reframes at once. A target that jumps
// (a respawn at a checkpoint) is reached by a short eased glide instead of the usual chase, whose
// first steps jump. When the target dies and says where it will reappear, the view eases to frame
// that place while the target fades out, and holds there until the target has reappeared.
class CameraFollowYWithinHorizontalBounds : public Component {
public:
    static void describe(ComponentBuilder<CameraFollowYWithinHorizontalBounds>& b);

    // Height of the camera above the target; computed at creation (an editor value is overwritten).
    float offsetY = 0.0f;
    // Fraction of the remaining distance covered per fixed step, clamped to 0..1.
    float SmoothTime = 0.1f;
    // Half-width (x) and half-height (y), in world units, of the area at z = 0 to frame.
    Vec2 boundsWidthAndHeight{5.0f, 8.0f};

    void setTarget(Transform* target);
    // Camera distances at which the visible half-width equals `width` (x) and the half-height `height` (y).
    static Vec2 calculateLimits(const Camera& aCam, float width, float height);

    // Where the camera is heading: over the target, or over the respawn point while one is framed.
    Vec3 goal() const;

    // `of` (when it is the target) reappears at `point` in `seconds`: the view eases to frame the point
    // in that time and leaves the target alone until it is back there. The camera only looks: nothing
    // here touches the target.
    void frameRespawn(const GameObject& of, Vec3 point, float seconds);
    bool isFramingRespawn() const { return respawnSeconds >= 0.0f; }

    void awake() override;
    void fixedUpdate() override;
    void lateUpdate() override;

private:
    // Distance and height offset for the viewport's current aspect; does nothing when it has not changed.
    void frameForAspect();

    Camera* cameraComponent = nullptr;
    Ref<GameObject> target;
    Vec3 targetPosition;
    bool framed = false;
    float lastTargetY = 0.0f;
    bool hasLastTargetY = false;
    float glideFromY = 0.0f;
    float glideSeconds = -1.0f; // negative: not gliding
    float framedAspect = 0.0f;
    float respawnPointY = 0.0f;
    float respawnFromY = 0.0f;
    float respawnElapsed = 0.0f;
    float respawnSeconds = -1.0f; // negative: not framing a respawn
};

} // namespace jf
