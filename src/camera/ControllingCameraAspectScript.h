#pragma once

#include "platform/core/Component.h"
#include "platform/math/Rect.h"

namespace jf {

// Fixes the camera's viewport to a 9:16 area of the screen, with bars on the other sides.
class ControllingCameraAspectScript : public Component {
public:
    static void describe(ComponentBuilder<ControllingCameraAspectScript>& b);

    // The normalised viewport for a screen of this size.
    static Rect viewportFor(float screenWidth, float screenHeight);
    void start() override;
};

} // namespace jf
