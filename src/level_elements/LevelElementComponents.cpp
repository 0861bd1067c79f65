/*
 * Registers the level element types with the component registry, after the audio types they depend
 * on.
 */
#include "level_elements/LevelElementComponents.h"

#include "actors/BorderShape.h"
#include "actors/Collidable.h"
#include "level_elements/Border.h"
#include "level_elements/ButtonCheckpoint.h"
#include "level_elements/Checkpoint.h"
#include "level_elements/DiamondCollidable.h"
#include "level_elements/FinishCheckpoint.h"
#include "level_elements/GeneratePathColliders.h"
#include "level_elements/Obstacle.h"
#include "level_elements/ObstacleBorderGenerator.h"
#include "level_elements/ParticleGlass.h"
#include "level_elements/PinkoCollidable.h"
#include "level_elements/PlatformOpenCollidable.h"
#include "level_elements/RotationCollidable.h"
#include "level_elements/SpikeCollidable.h"
#include "platform/audio/AudioComponents.h"
#include "platform/content/ComponentRegistry.h"

#include <mutex>

namespace jf {

void registerLevelElementComponents() {
    // This call sits outside the once guard, and registerAllComponents() makes it too, so audio
    // registration has to tolerate being repeated.
    registerAudioComponents(); // the element templates carry SoundCues
    static std::once_flag once;
    // Further calls skip the list, and concurrent ones wait for the first to end. If registration
    // throws, the flag stays unset and the next call tries again.
    std::call_once(
        once,
        registerTypes<Collidable, Checkpoint, ButtonCheckpoint, DiamondCollidable, PinkoCollidable,
                      PlatformOpenCollidable, RotationCollidable, SpikeCollidable, FinishCheckpoint, ParticleGlass,
                      Border, GeneratePathColliders, ObstacleBorderGenerator, BorderShape, Obstacle>);
}

} // namespace jf
