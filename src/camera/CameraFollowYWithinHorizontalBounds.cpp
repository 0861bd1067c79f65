#include "camera/CameraFollowYWithinHorizontalBounds.h"

#include "camera/CameraZoomOutToShowBounds.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace jf {
namespace {
constexpr float DEG_TO_RAD = 0.017453292f;
// A target moving more than this in one fixed step (world units) was teleported: a respawn.
constexpr float TELEPORT_STEP = 2.0f;
// The camera glides to a teleported target over this long (seconds), easing in and out: about the
// time a respawned emoji takes to fade in (0.25 s), so it is nearly in its place once visible.
constexpr float GLIDE_SECONDS = 0.3f;
// A respawning target within this height (world units) of its respawn point is back there.
constexpr float RESPAWN_ARRIVED = 0.5f;
// How long (seconds) past the announced time the view waits at a respawn point for a target that
// does not come back (a level ended meanwhile) before it chases the target again.
constexpr float RESPAWN_WAIT_LIMIT = 1.0f;
// Longest announced respawn framed (seconds): a longer one would leave the view standing still.
constexpr float RESPAWN_LONGEST = 2.0f;

float smoothStep(float t) {
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

Vec2 CameraFollowYWithinHorizontalBounds::calculateLimits(const Camera& aCam, float width, float height) {
    float t = std::tan(aCam.fieldOfView * DEG_TO_RAD * 0.5f);
    return {width / (t * aCam.aspect()), height / t};
}

void CameraFollowYWithinHorizontalBounds::awake() {
    cameraComponent = getComponent<Camera>();
    if (!cameraComponent)
        throw std::runtime_error("CameraFollowYWithinHorizontalBounds needs a Camera on its object");
    frameForAspect();
    transform().setPosition(targetPosition);
}

void CameraFollowYWithinHorizontalBounds::frameForAspect() {
    float aspect = cameraComponent->aspect();
    if (framed && aspect == framedAspect)
        return;
    float oldOffset = framed ? offsetY : 0.0f;
    Vec2 limits = calculateLimits(*cameraComponent, boundsWidthAndHeight.x, boundsWidthAndHeight.y);
    float m = std::min(limits.x, limits.y);
    float t = std::tan(cameraComponent->fieldOfView * DEG_TO_RAD * 0.5f);
    offsetY = t * (-m) * 0.25f;
    float pitch = transform().eulerAngles().x;
    offsetY = offsetY - std::tan(pitch * DEG_TO_RAD) * (-m);
    if (framed) {
        // A new view shape (a resize, a turn) takes effect at once, at the same height over the target.
        Vec3 p = transform().position();
        transform().setPosition({p.x, p.y + offsetY - oldOffset, -m});
        respawnFromY += offsetY - oldOffset;
    }
    targetPosition = framed ? Vec3{targetPosition.x, targetPosition.y + offsetY - oldOffset, -m} : Vec3{0.0f, 0.0f, -m};
    framedAspect = aspect;
    framed = true;
}

void CameraFollowYWithinHorizontalBounds::setTarget(Transform* newTarget) {
    frameForAspect();
    target = newTarget ? Ref<GameObject>(&newTarget->gameObject()) : Ref<GameObject>();
    hasLastTargetY = false;
    glideSeconds = -1.0f;
    respawnSeconds = -1.0f;
    if (GameObject* g = target.get()) {
        targetPosition.y = g->transform().position().y + offsetY;
        transform().setPosition(targetPosition);
    }
}

Vec3 CameraFollowYWithinHorizontalBounds::goal() const {
    if (isFramingRespawn())
        return {targetPosition.x, respawnPointY + offsetY, targetPosition.z};
    return targetPosition;
}

void CameraFollowYWithinHorizontalBounds::frameRespawn(const GameObject& of, Vec3 point, float seconds) {
    if (&of != target.get() || !std::isfinite(point.y))
        return;
    respawnPointY = point.y;
    respawnFromY = transform().position().y;
    respawnElapsed = 0.0f;
    // A zero, negative or broken duration frames the point in one step.
    respawnSeconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, RESPAWN_LONGEST) : 0.0f;
    glideSeconds = -1.0f;
}

void CameraFollowYWithinHorizontalBounds::fixedUpdate() {
    frameForAspect();
    GameObject* g = target.get();
    if (g) {
        float y = g->transform().position().y;
        // While a respawn is framed the teleport back is expected: the view is already there.
        if (hasLastTargetY && std::abs(y - lastTargetY) > TELEPORT_STEP && !isFramingRespawn()) {
            glideFromY = transform().position().y;
            glideSeconds = 0.0f;
        }
        lastTargetY = y;
        hasLastTargetY = true;
        targetPosition.y = y + offsetY;
    }
    // Before play the overview rig frames the whole level; the glide to the player starts when it goes.
    if (const auto* overview = getComponent<CameraZoomOutToShowBounds>(); overview && overview->enabled())
        return;
    Vec3 p = transform().position();
    Vec3 next = p + (targetPosition - p) * mathf::clamp01(SmoothTime);
    if (glideSeconds >= 0.0f) {
        glideSeconds += Time::fixedDeltaTime();
        float t = mathf::clamp01(glideSeconds / GLIDE_SECONDS);
        next.y = glideFromY + (targetPosition.y - glideFromY) * smoothStep(t);
        if (t >= 1.0f)
            glideSeconds = -1.0f;
    }
    if (isFramingRespawn()) {
        respawnElapsed += Time::fixedDeltaTime();
        float t = respawnSeconds > 0.0f ? mathf::clamp01(respawnElapsed / respawnSeconds) : 1.0f;
        float goalY = respawnPointY + offsetY;
        next.y = respawnFromY + (goalY - respawnFromY) * smoothStep(t);
        bool back = !g || std::abs(g->transform().position().y - respawnPointY) <= RESPAWN_ARRIVED;
        if (t >= 1.0f && (back || respawnElapsed >= respawnSeconds + RESPAWN_WAIT_LIMIT))
            respawnSeconds = -1.0f;
    }
    transform().setPosition(next);
}

void CameraFollowYWithinHorizontalBounds::lateUpdate() {
    frameForAspect();
}

void CameraFollowYWithinHorizontalBounds::describe(ComponentBuilder<CameraFollowYWithinHorizontalBounds>& b) {
    b.name("CameraFollowYWithinHorizontalBounds")
        .field("offsetY", &CameraFollowYWithinHorizontalBounds::offsetY)
        .field("SmoothTime", &CameraFollowYWithinHorizontalBounds::SmoothTime)
        .field("boundsWidthAndHeight", &CameraFollowYWithinHorizontalBounds::boundsWidthAndHeight);
}

} // namespace jf
