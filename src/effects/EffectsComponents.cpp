/*
 * Registers the eight effect component types in a single batch. The once flag makes repeated or
 * concurrent calls register them one time; if registration throws, the flag stays unset and the
 * next call tries again.
 */
#include "effects/EffectsComponents.h"

#include "effects/DynamicMesh.h"
#include "effects/GradientBackground.h"
#include "effects/GradientCube.h"
#include "effects/MaskObject.h"
#include "effects/MaskParticleObject.h"
#include "effects/ParticleSystemAutoDestroy.h"
#include "effects/RainbowColorEffect.h"
#include "effects/WaveCircleEffect.h"
#include "platform/content/ComponentRegistry.h"

#include <mutex>

namespace jf {

void registerEffectsComponents() {
    static std::once_flag once;
    std::call_once(once, registerTypes<GradientBackground, GradientCube, RainbowColorEffect, WaveCircleEffect,
                                       MaskObject, MaskParticleObject, ParticleSystemAutoDestroy, DynamicMesh>);
}

} // namespace jf
