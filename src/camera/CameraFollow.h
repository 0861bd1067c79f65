#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vec3.h"

namespace jf {

class GameObject;
class Transform;

// Follows a target with an offset, easing a fraction of the way every fixed step.
class CameraFollow : public Component {
public:
    static void describe(ComponentBuilder<CameraFollow>& b);

    Vec3 offset{0, 0, -10};
    float SmoothTime = 0.1f;

    void setTarget(Transform* target);
    // No effect; kept for controls bound to it.
    void zoomEffect() {}
    void resetPosition();

    void awake() override;
    void fixedUpdate() override;

private:
    Ref<GameObject> target;
    Vec3 originalPosition;
    Vec3 targetPosition;
};

// Moves halfway to its target (plus offset) every fixed step.
class FollowBestPlayer : public Component {
public:
    static void describe(ComponentBuilder<FollowBestPlayer>& b);

    Vec3 offset;
    Ref<GameObject> target;
    void fixedUpdate() override;
};

// Keeps a screen-space UI element at the screen position of a world object.
class TrackGameObject : public Component {
public:
    static void describe(ComponentBuilder<TrackGameObject>& b);

    Ref<GameObject> TrackObject;
    Vec3 Offset;
    void update() override;
};

} // namespace jf
