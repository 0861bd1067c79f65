#include "camera/ControllingCameraAspectScript.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

#include <stdexcept>

namespace jf {

Rect ControllingCameraAspectScript::viewportFor(float screenWidth, float screenHeight) {
    if (screenWidth <= 0.0f || screenHeight <= 0.0f)
        return {0.0f, 0.0f, 1.0f, 1.0f};
    float a = (screenWidth / screenHeight) / ASPECT;
    if (a < 1.0f)
        return {0.0f, (1.0f - a) * 0.5f, 1.0f, a};
    return {(1.0f - 1.0f / a) * 0.5f, 0.0f, 1.0f / a, 1.0f};
}

void ControllingCameraAspectScript::awake() {
    if (!getComponent<Camera>())
        throw std::runtime_error("ControllingCameraAspectScript needs a Camera on its object");
    apply();
}

// Before the rigs of this frame read the view, and again before drawing, so a resize between the
// two never draws one frame with the old bars.
void ControllingCameraAspectScript::update() {
    apply();
}

void ControllingCameraAspectScript::lateUpdate() {
    apply();
}

void ControllingCameraAspectScript::apply() {
    Camera* camera = getComponent<Camera>();
    if (!camera)
        return;
    Rect r = viewportFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    Rect now = camera->rect();
    if (r.x != now.x || r.y != now.y || r.width != now.width || r.height != now.height)
        camera->setRect(r);
}

void ControllingCameraAspectScript::describe(ComponentBuilder<ControllingCameraAspectScript>& b) {
    b.name("ControllingCameraAspectScript");
}

} // namespace jf
