#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace jf {

class RectTransform;

// On a hint's hand image: swings it 150 canvas units right and left of its place for ever, 2 s a
// swing (out to each side with an out-sine ease, back with an in-sine ease), leaving a wide trail
// when the object carries a trail renderer.
class MoveHandAround : public Component {
public:
    static void describe(ComponentBuilder<MoveHandAround>& b);

    static constexpr float SWING = 150.0f;      // canvas units either side
    static constexpr float LEG_SECONDS = 0.5f;  // four legs a cycle
    static constexpr float TRAIL_WIDTH = 10.0f; // trail width multiplier

    void start() override;

private:
    Ref<RectTransform> image;
};

} // namespace jf
