#pragma once

#include "platform/core/Component.h"

namespace jf {

// Moves the own material of its skinned mesh renderer (a soft body's skin) into the mask queue
// when the object starts.
class MaskParticleObject : public Component {
public:
    static void describe(ComponentBuilder<MaskParticleObject>& b);

    void start() override;
};

} // namespace jf
