/*
 * Moves objects after a target in three ways. CameraFollow and FollowBestPlayer ease through world
 * space by a share of the remaining distance per fixed step, while TrackGameObject projects a
 * world position to the screen on each update. CameraFollow tolerates a missing target; the other
 * two throw.
 */
#include "camera/CameraFollow.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"

#include <stdexcept>

namespace jf {

void CameraFollow::awake() {
    originalPosition = transform().position();
}

void CameraFollow::setTarget(Transform* t) {
    // Jumps straight to the new target, so the easing starts with no distance to cover. A null
    // target clears the reference and leaves the camera where it is.
    target = t ? Ref<GameObject>(&t->gameObject()) : Ref<GameObject>();
    if (GameObject* g = target.get())
        transform().setPosition(g->transform().position() + offset);
}

void CameraFollow::resetPosition() {
    // Moves the camera only: the target stays set, so the next fixed step starts easing back
    // towards it.
    transform().setPosition(originalPosition);
}

void CameraFollow::fixedUpdate() {
    // When the target is gone the last targetPosition is kept, and the camera goes on easing to
    // that point.
    if (GameObject* g = target.get())
        targetPosition = g->transform().position() + offset;
    Vec3 p = transform().position();
    // SmoothTime is a share per step, not a duration: at 0.1 and 10 units away the camera moves 1
    // unit, then 0.9. The clamp prevents overshooting.
    transform().setPosition(p + (targetPosition - p) * mathf::clamp01(SmoothTime));
}

void FollowBestPlayer::fixedUpdate() {
    GameObject* g = target.get();
    if (!g)
        throw std::runtime_error("FollowBestPlayer has no target");
    Vec3 p = transform().position();
    transform().setPosition(p + (g->transform().position() + offset - p) * 0.5f);
}

void TrackGameObject::update() {
    GameObject* g = TrackObject.get();
    if (!g)
        throw std::runtime_error("TrackGameObject has no TrackObject");
    Camera* cam = Camera::main();
    if (!cam)
        throw std::runtime_error("TrackGameObject needs a main camera");
    // Offset is added after the projection, so it is in screen units, not world units.
    transform().setPosition(cam->worldToScreenPoint(g->transform().position()) + Offset);
}

void CameraFollow::describe(ComponentBuilder<CameraFollow>& b) {
    b.name("CameraFollow")
        .field("offset", &CameraFollow::offset)
        .field("SmoothTime", &CameraFollow::SmoothTime)
        .method("zoomEffect", &CameraFollow::zoomEffect)
        .method("resetPosition", &CameraFollow::resetPosition);
}

void FollowBestPlayer::describe(ComponentBuilder<FollowBestPlayer>& b) {
    b.name("FollowBestPlayer").field("offset", &FollowBestPlayer::offset).field("target", &FollowBestPlayer::target);
}

void TrackGameObject::describe(ComponentBuilder<TrackGameObject>& b) {
    b.name("TrackGameObject")
        .field("TrackObject", &TrackGameObject::TrackObject)
        .field("Offset", &TrackGameObject::Offset);
}

} // namespace jf
