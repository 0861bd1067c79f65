#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace jf {

class ParticleSystem;

// Removes its object once the particle system on it, children included, is no longer alive.
// Without a particle system it does nothing.
class ParticleSystemAutoDestroy : public Component {
public:
    static void describe(ComponentBuilder<ParticleSystemAutoDestroy>& b);

    void start() override;
    void update() override;

private:
    Ref<ParticleSystem> ps;
};

} // namespace jf
