#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/HingeJoint.h"
#include "platform/tween/Sequence.h"

#include <vector>

namespace jf {

// A hinge whose spring steps through a timed list of target angles, forever: angles[i] is set, held for
// delays[i] seconds, then the next one.
class HingeRotationPlatform : public Component {
public:
    static void describe(ComponentBuilder<HingeRotationPlatform>& b);

    Ref<HingeJoint> hinge;     // the hinge on this object, found at start
    std::vector<float> angles; // absolute spring targets, degrees
    std::vector<float> delays; // seconds to hold each angle, parallel to `angles`
    SequencePtr sequence;      // the looping sequence; killed when the object is destroyed

    void start() override;
    void onDestroy() override;
};

} // namespace jf
