#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Bounds.h"

namespace jf {

class Camera;
class GameObject;

// The overview rig before play: drifts over the target's bounds and backs away until they fit.
class CameraZoomOutToShowBounds : public Component {
public:
    static void describe(ComponentBuilder<CameraZoomOutToShowBounds>& b);

    Camera* cameraComponent = nullptr;
    Ref<GameObject> targetObject;

    const Bounds& bounds() const { return worldBounds; }

    void start() override;
    void update() override;

private:
    void zoomOut();
    bool isOutsideOfBounds() const;

    Bounds worldBounds;
};

} // namespace jf
