#pragma once

#include "platform/core/Component.h"
#include "platform/tween/Sequence.h"

namespace jf {

// Slides back and forth along world x (or y) by `length`, each way in `duration` seconds, forever.
class MovingPlatform : public Component {
public:
    static void describe(ComponentBuilder<MovingPlatform>& b);

    bool isHorizontal = true; // true: along x; false: along y
    float length = 4.0f;      // world units
    float duration = 1.0f;    // seconds one way

    void start() override;
    void onDestroy() override;

private:
    SequencePtr sequence_;
};

} // namespace jf
