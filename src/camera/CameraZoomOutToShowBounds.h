#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Bounds.h"

namespace jf {

class Camera;
class GameObject;

// The overview rig before play: drifts over the target's bounds and backs away until they fit. While
// it is on the camera the follow rig holds still, so the whole target comes into view.
class CameraZoomOutToShowBounds : public Component {
public:
    static void describe(ComponentBuilder<CameraZoomOutToShowBounds>& b);

    Camera* cameraComponent = nullptr;
    Ref<GameObject> targetObject;

    const Bounds& bounds() const { return worldBounds; }
    // Shows `target` from now on (a level put on the camera when it loads, or the next level).
    void show(GameObject& target);
    // Whether every corner of the bounds is inside the camera's view now.
    bool showsAll() const { return !isOutsideOfBounds(); }

    void start() override;
    void update() override;

private:
    void measure();
    void zoomOut();
    bool isOutsideOfBounds() const;

    Bounds worldBounds;
};

} // namespace jf
