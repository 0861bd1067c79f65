/*
 * Flies an object by moving a point on the screen and placing the object under it through the main
 * camera each frame. start() fixes both ends of the path and starts the shrinking; update()
 * advances the point. `flying` is not cleared on arrival, which is what keeps the object on its
 * screen point.
 */
#include "ui/MoveToUiCanvasObject.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/RectTransform.h"

#include <stdexcept>

namespace jf {

namespace {

// Lands exactly on the target instead of passing it; the zero test keeps the division below valid.
// With 100 to go and a step of 48, it covers 48/100 of the way.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 to = target - current;
    float distance = to.length();
    if (distance <= maxDistance || distance == 0.0f)
        return target;
    return current + to * (maxDistance / distance);
}

} // namespace

void MoveToUiCanvasObject::start() {
    Camera* camera = Camera::main();
    if (!camera)
        throw std::runtime_error("MoveToUiCanvasObject on '" + gameObject().name() + "': there is no main camera");
    worldCameraPlaneNormal = camera->transform().right();
    startScreenPosition = camera->worldToScreenPoint(transform().position());
    currentScreenPosition = startScreenPosition;
    Vec3 corner = camera->viewportToScreenPoint({1.0f, 1.0f, 0.0f});
    // With the corner at (1080, 1920) and a start depth of 12, the flight ends at (918, 1728) and
    // depth 7.
    endScreenPosition = {corner.x * 0.85f, corner.y * 0.9f, startScreenPosition.z - 5.0f};
    tween::scale(transform(), END_SCALE, SCALE_SECONDS);
    flying = true;
}

void MoveToUiCanvasObject::update() {
    Camera* camera = Camera::main();
    // A frame without a main camera is skipped; the flight goes on from the same point once there
    // is one.
    if (!flying || !camera)
        return;
    currentScreenPosition = moveTowards(currentScreenPosition, endScreenPosition, SPEED * Time::deltaTime());
    transform().setPosition(camera->screenToWorldPoint(currentScreenPosition));
}

void MoveToUiCanvasObject::describe(ComponentBuilder<MoveToUiCanvasObject>& b) {
    b.name("MoveToUiCanvasObject").field("uiGameObject", &MoveToUiCanvasObject::uiGameObject);
}

} // namespace jf
