/*
 * Each frame this pans its own object toward a point above the target's box and, while the box
 * does not fit the main camera's viewport, also backs it away along its view direction. The box is
 * a snapshot taken by start() or show(), so a target that moves or grows later counts only after
 * another show().
 */
#include "camera/CameraZoomOutToShowBounds.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "utils/TransformUtils.h"

#include <stdexcept>

namespace jf {

void CameraZoomOutToShowBounds::start() {
    cameraComponent = getComponent<Camera>();
    measure();
}

void CameraZoomOutToShowBounds::show(GameObject& target) {
    targetObject = &target;
    measure();
}

void CameraZoomOutToShowBounds::measure() {
    GameObject* target = targetObject.get();
    if (!target)
        throw std::runtime_error("CameraZoomOutToShowBounds has no targetObject");
    Bounds b = TransformUtils::getMaxBounds(target->transform());
    Vec3 mn = b.min(), mx = b.max();
    // Depth is flattened to z = 0, so the rectangle is framed in one plane however deep the target
    // is.
    worldBounds = Bounds::fromMinMax({mn.x, mn.y, 0.0f}, {mx.x, mx.y, 0.0f});
}

void CameraZoomOutToShowBounds::update() {
    zoomOut();
}

void CameraZoomOutToShowBounds::zoomOut() {
    float dt = Time::deltaTime();
    Vec3 c = worldBounds.center;
    Vec3 p = transform().position();
    Vec3 g{c.x - p.x, c.y + 10.0f - p.y, c.z - p.z};
    Vec3 right = transform().right();
    Vec3 up = transform().up();
    // Keeping only the right and up parts of the offset means panning never changes the distance
    // along the view; only the step below does.
    Vec3 r = right * Vec3::dot(g, right);
    Vec3 u = up * Vec3::dot(g, up);
    // The rate is 0.1 * 30 = 3 per second: a frame of 0.02 s covers 6% of the remaining offset, so
    // the pan slows as it arrives.
    Vec3 n = p + r * 0.1f * 30.0f * dt + u * 0.1f * 30.0f * dt;
    if (isOutsideOfBounds())
        n = n - transform().forward() * 70.0f * dt;
    transform().setPosition(n);
}

bool CameraZoomOutToShowBounds::isOutsideOfBounds() const {
    Camera* cam = Camera::main();
    if (!cam)
        throw std::runtime_error("CameraZoomOutToShowBounds needs a main camera");
    // Measured across the viewport, not the screen: with bars the view starts past the screen's edge.
    Vec3 s1 = cam->worldToViewportPoint(worldBounds.min());
    Vec3 s2 = cam->worldToViewportPoint(worldBounds.max());
    return s1.x < 0.0f || s1.y < 0.0f || s2.x > 1.0f || s2.y > 1.0f;
}

void CameraZoomOutToShowBounds::describe(ComponentBuilder<CameraZoomOutToShowBounds>& b) {
    b.name("CameraZoomOutToShowBounds").field("targetObject", &CameraZoomOutToShowBounds::targetObject);
}

} // namespace jf
