#pragma once

#include "platform/core/Component.h"
#include "platform/math/Rect.h"

namespace jf {

// Fixes the camera's viewport to the largest centred 9:16 area of the screen, with bars on the other
// sides, from the moment the camera is made and again whenever the screen changes size (a resized
// window, a turned phone).
class ControllingCameraAspectScript : public Component {
public:
    static void describe(ComponentBuilder<ControllingCameraAspectScript>& b);

    // Width over height of the play view.
    static constexpr float ASPECT = 9.0f / 16.0f;

    // The normalised viewport for a screen of this size.
    static Rect viewportFor(float screenWidth, float screenHeight);

    void awake() override;
    void update() override;
    void lateUpdate() override;

private:
    void apply();
};

} // namespace jf
