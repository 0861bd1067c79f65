#pragma once

#include "platform/core/Component.h"

#include <cstdint>
#include <map>
#include <vector>

namespace jf {

// Developer tool placed next to a SoftBodyActor: when the object starts, it groups the particles of
// the actor's particle template into layers by the z of their rest positions and logs one line per
// layer, in rising z. It changes nothing in the game.
class ParticleAnalyzer : public Component {
public:
    static void describe(ComponentBuilder<ParticleAnalyzer>& b);

    // The scan stops after this many particles and then reports an error.
    static constexpr int MAX_PARTICLES = 2000;

    void start() override;

    // The layers of the last run: rest z -> particle indices, ascending.
    const std::map<float, std::vector<std::int32_t>>& groups() const { return groups_; }
    int particlesRead() const { return particlesRead_; }

private:
    std::map<float, std::vector<std::int32_t>> groups_;
    int particlesRead_ = 0;
};

} // namespace jf
