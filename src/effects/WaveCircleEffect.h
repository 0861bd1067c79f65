#pragma once

#include "platform/core/Component.h"

namespace jf {

// A one-shot ring: from its start the object grows from nothing to twice its size while its own
// material fades out, both over 0.5 s; the object is removed 0.6 s after it started.
class WaveCircleEffect : public Component {
public:
    static void describe(ComponentBuilder<WaveCircleEffect>& b);

    void start() override;
};

} // namespace jf
