/*
 * Turns a transform, a lens and a normalised rectangle into matrices, pixel rectangles and point
 * conversions. Pixel results start from pixelRect(), which scales the clipped rectangle by the
 * current target size; nothing is cached, so a resized window or a new target counts from the next
 * call. World and screen points are converted by way of viewport points, with z carried along as
 * the distance in front of the camera. The drawing itself is left to the RenderSystem.
 */
#include "platform/render/Camera.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace jf {

// Searches the engine's components on each call and stops at the first match in walk order, so
// depth does not decide between several flagged cameras.
Camera* Camera::main() {
    Engine* engine = Engine::tryCurrent();
    if (!engine)
        return nullptr;
    for (Component* c : engine->walk())
        if (auto* cam = componentCast<Camera>(c))
            if (cam->isActiveAndEnabled() && !cam->destroyRequested() &&
                (cam->isMain || cam->gameObject().tag == "MainCamera"))
                return cam;
    return nullptr;
}

int Camera::targetWidth() const {
    if (target_)
        return target_->width();
    // With neither a target nor an engine the size falls back to the default of DisplayConfig,
    // which keeps the conversions usable.
    return Engine::tryCurrent() ? RenderSystem::current().screenWidth() : 540;
}

int Camera::targetHeight() const {
    if (target_)
        return target_->height();
    return Engine::tryCurrent() ? RenderSystem::current().screenHeight() : 960;
}

Rect Camera::pixelRect() const {
    // The normalised rectangle is clipped to the target, as a viewport cannot leave it.
    float x0 = std::clamp(rect_.xMin(), 0.0f, 1.0f), x1 = std::clamp(rect_.xMax(), 0.0f, 1.0f);
    float y0 = std::clamp(rect_.yMin(), 0.0f, 1.0f), y1 = std::clamp(rect_.yMax(), 0.0f, 1.0f);
    float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    // Example: x from -0.25 to 0.5 on a target 540 wide clips to 0..0.5 and gives 270 pixels. A
    // rectangle wholly outside has both edges clamped to the same value and ends up empty.
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

// The top and bottom bars take the full width and the side bars just the viewport's height, so no
// two overlap. Example: y 0.25 and height 0.5 on 540x960 give a top bar {0, 720, 540, 240} and a
// bottom bar {0, 0, 540, 240}.
std::vector<Rect> Camera::barRects() const {
    Rect v = pixelRect();
    float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    std::vector<Rect> out;
    if (v.width <= 0.0f || v.height <= 0.0f)
        return out;
    if (v.yMax() < h)
        out.push_back({0.0f, v.yMax(), w, h - v.yMax()});
    if (v.y > 0.0f)
        out.push_back({0.0f, 0.0f, w, v.y});
    if (v.x > 0.0f)
        out.push_back({0.0f, v.y, v.x, v.height});
    if (v.xMax() < w)
        out.push_back({v.xMax(), v.y, w - v.xMax(), v.height});
    return out;
}

int Camera::pixelWidth() const {
    // Rounded, because a plain cast would turn a float result such as 269.99997 into 269.
    return static_cast<int>(std::lround(pixelRect().width));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty viewport counts as square, which avoids a division by zero here.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    // The object's own scale is replaced by one, so scaling it or its parents does not distort the
    // view.
    return Mat4::trs(transform().position(), transform().rotation(), Vec3::one()).inverse();
}

Mat4 Camera::projectionMatrix() const {
    return Mat4::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    // Undoes the camera's position first and its rotation second; v.z is then the distance along
    // the view axis.
    Vec3 v = transform().rotation().inverse() * (world - transform().position());
    float t = std::tan(fieldOfView * mathf::DEG2RAD * 0.5f);
    // Keeps a point in the camera's plane from dividing by zero; the returned z is still the real
    // one. Behind the camera z is negative and x and y come out mirrored, so callers must look at
    // z.
    float z = std::abs(v.z) < 1e-12f ? 1e-12f : v.z;
    // z * t is half the visible height at that distance. Example: at 60 degrees t is 0.577, so a
    // point 10 ahead and 5.77 up gets y = 1, the top edge.
    return {v.x / (z * t * aspect()) * 0.5f + 0.5f, v.y / (z * t) * 0.5f + 0.5f, v.z};
}

// Inverse of worldToViewportPoint(). It needs a real distance in z: with z = 0 each viewport point
// gives the camera's own position.
Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const {
    float t = std::tan(fieldOfView * mathf::DEG2RAD * 0.5f);
    float z = viewport.z;
    Vec3 v{(viewport.x - 0.5f) * 2.0f * z * t * aspect(), (viewport.y - 0.5f) * 2.0f * z * t, z};
    return transform().position() + transform().rotation() * v;
}

Vec3 Camera::viewportToScreenPoint(Vec3 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vec3 Camera::screenToViewportPoint(Vec3 screen) const {
    Rect r = pixelRect();
    // An empty viewport has no inverse mapping, so its coordinates become 0.
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

void Camera::render() {
    RenderSystem::current().renderCamera(*this);
}

void Camera::describe(ComponentBuilder<Camera>& b) {
    // The viewport rectangle, bar colours and target texture are not described as fields; their
    // setters change them. isMain is published under the name "main".
    registerEnum<ClearFlags>({{ClearFlags::SolidColor, "SolidColor"}, {ClearFlags::Nothing, "Nothing"}});
    // A field of view of 0 or 180 degrees and a clip plane at or behind the eye make a singular projection.
    b.name("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .range(1, 179)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .range(1e-4, 1e6)
        .field("farClipPlane", &Camera::farClipPlane)
        .range(1e-4, 1e7)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("clearFlags", &Camera::clearFlags)
        .field("depth", &Camera::depth)
        .field("main", &Camera::isMain);
}

} // namespace jf
