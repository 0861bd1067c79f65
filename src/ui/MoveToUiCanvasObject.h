#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vec3.h"

namespace jf {

class RectTransform;

// On a world object (a collected diamond): flies it in screen space towards the top-right corner
// (85 % across, 90 % up, 5 units nearer the camera) at up to 3000 pixels a second while it shrinks to
// 0.65 over 0.65 s, and keeps it on that screen point afterwards, also when the camera moves.
class MoveToUiCanvasObject : public Component {
public:
    static void describe(ComponentBuilder<MoveToUiCanvasObject>& b);

    // The UI element the object flies to; set in templates, not read by the flight.
    Ref<RectTransform> uiGameObject;
    // Screen positions: pixels x and y, depth z in world units in front of the camera.
    Vec3 startScreenPosition;
    Vec3 endScreenPosition;
    Vec3 currentScreenPosition;
    Vec3 worldCameraPlaneNormal;

    static constexpr float SPEED = 3000.0f; // screen units a second
    static constexpr float END_SCALE = 0.65f;
    static constexpr float SCALE_SECONDS = 0.65f;

    void start() override;
    void update() override;

private:
    bool flying = false;
};

} // namespace jf
