#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vec3.h"

namespace jf {

class GameObject;

// The bobbing arrow over the player's emoji before play begins. The arrow's first child carries
// the arrow's mesh renderer; that child is what bobs and fades.
class OverheadArrow : public Component {
public:
    static void describe(ComponentBuilder<OverheadArrow>& b);

    // The object the arrow hovers over (held weakly: the arrow simply stays put once it is gone).
    Ref<GameObject> followed;
    // Position of the arrow relative to the followed object, world units.
    Vec3 offset{0.0f, 1.2f, 0.0f};

    // Waits `delay` seconds, fades the arrow out over 0.25 s and destroys its object.
    void fadeOutAndDestroy(float delay);

    void start() override;
    void update() override;
};

} // namespace jf
