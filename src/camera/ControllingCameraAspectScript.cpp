#include "camera/ControllingCameraAspectScript.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

#include <stdexcept>

namespace jf {

Rect ControllingCameraAspectScript::viewportFor(float screenWidth, float screenHeight) {
    float a = (screenWidth / screenHeight) / 0.5625f;
    if (a < 1.0f)
        return {0.0f, (1.0f - a) * 0.5f, 1.0f, a};
    return {(1.0f - 1.0f / a) * 0.5f, 0.0f, 1.0f / a, 1.0f};
}

void ControllingCameraAspectScript::start() {
    Camera* cam = getComponent<Camera>();
    if (!cam)
        throw std::runtime_error("ControllingCameraAspectScript needs a Camera on its object");
    cam->setRect(viewportFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
}

void ControllingCameraAspectScript::describe(ComponentBuilder<ControllingCameraAspectScript>& b) {
    b.name("ControllingCameraAspectScript");
}

} // namespace jf
