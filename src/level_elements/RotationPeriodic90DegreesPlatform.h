#pragma once

#include "platform/core/Component.h"
#include "platform/tween/Sequence.h"

namespace jf {

// Quarter turns about z, forever: a 0.25 s turn to 90, 180, 270 and 360 degrees (absolute world
// orientations, each the shortest way), each followed by a 1.5 s rest; a cycle lasts 7 s.
class RotationPeriodic90DegreesPlatform : public Component {
public:
    static void describe(ComponentBuilder<RotationPeriodic90DegreesPlatform>& b);

    static constexpr float TURN_SECONDS = 0.25f;
    static constexpr float REST_SECONDS = 1.5f;

    void start() override;
    void onDestroy() override;

private:
    SequencePtr sequence_;
};

} // namespace jf
