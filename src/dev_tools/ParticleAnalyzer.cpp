/*
 * Reads a soft-body blueprint's rest positions once at start and buckets the particle indices by z
 * for the log and for groups().
 */
#include "dev_tools/ParticleAnalyzer.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/softbody/SoftBodyActor.h"
#include "utils/FloatText.h"

#include <stdexcept>

namespace jf {

void ParticleAnalyzer::start() {
    groups_.clear();
    particlesRead_ = 0;
    const SoftBodyActor* actor = getComponent<SoftBodyActor>();
    if (!actor)
        throw std::runtime_error("ParticleAnalyzer on " + gameObject().name() + " has no SoftBodyActor");
    const SoftBodyBlueprint* particles = actor->particleTemplate();
    if (!particles)
        throw std::runtime_error("ParticleAnalyzer on " + gameObject().name() + ": the SoftBodyActor has no blueprint");

    bool stoppedOnLimit = false;
    // The first rest position equal to the zero vector ends the scan and is not counted.
    for (int i = 0;; ++i) {
        const Vec3 p = particles->restPosition(i);
        if (p == Vec3{})
            break;
        // Keys are compared as exact floats, so 0.5 and 0.5001 make two layers.
        groups_[p.z].push_back(i);
        particlesRead_ = i + 1;
        if (particlesRead_ == MAX_PARTICLES) {
            stoppedOnLimit = true;
            break;
        }
    }
    // Logged before the limit is reported, so a run stopped at MAX_PARTICLES still shows the
    // layers it had read.
    for (const auto& [z, indices] : groups_)
        Log::info("Particle group detected at " + floatToText(z) + "with count " + std::to_string(indices.size()));
    if (stoppedOnLimit)
        throw std::runtime_error("Particle scanning stopped due to excessive particle count");
}

void ParticleAnalyzer::describe(ComponentBuilder<ParticleAnalyzer>& b) {
    b.name("ParticleAnalyzer");
}

} // namespace jf
