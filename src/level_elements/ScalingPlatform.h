#pragma once

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"

namespace jf {

// Grows its x scale to `length`, holds, and returns to the starting x scale, forever.
class ScalingPlatform : public Component {
public:
    static void describe(ComponentBuilder<ScalingPlatform>& b);

    float length = 5.0f;           // x scale to grow to
    float durationForward = 1.0f;  // seconds to reach `length`
    float durationBackward = 1.0f; // seconds to return
    float delay = 0.0f;            // seconds held at `length`
    Ease easeForward = Ease::InOutSine;
    Ease easeBackward = Ease::OutBounce;

    void start() override;
    void onDestroy() override;

private:
    SequencePtr sequence_;
};

} // namespace jf
