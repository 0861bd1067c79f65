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
#include "platform/content/ComponentRegistry.h"
#include "platform/physics/RigidBody.h"

namespace jf {

void registerLevelElementComponents() {
    registerComponent<Collidable>("Collidable").method("deactivate", &Collidable::deactivate);
    registerComponent<Checkpoint>("Checkpoint").inherits<Collidable>();
    registerComponent<ButtonCheckpoint>("ButtonCheckpoint")
        .inherits<Collidable>()
        .field("dependants", &ButtonCheckpoint::dependants);
    registerComponent<DiamondCollidable>("DiamondCollidable")
        .inherits<Collidable>()
        .field("onCollectedEffectPrefab", &DiamondCollidable::onCollectedEffectPrefab);
    registerComponent<PinkoCollidable>("PinkoCollidable")
        .inherits<Collidable>()
        .field("effect", &PinkoCollidable::effect);
    registerComponent<PlatformOpenCollidable>("PlatformOpenCollidable")
        .inherits<Collidable>()
        .field("rb", &PlatformOpenCollidable::rb)
        .field("delay", &PlatformOpenCollidable::delay)
        .method("open", &PlatformOpenCollidable::open);
    registerComponent<RotationCollidable>("RotationCollidable")
        .inherits<Collidable>()
        .field("targetAngle", &RotationCollidable::targetAngle)
        .field("duration", &RotationCollidable::duration);
    registerComponent<SpikeCollidable>("SpikeCollidable").inherits<Collidable>();
    registerComponent<FinishCheckpoint>("FinishCheckpoint").inherits<Collidable>();
    registerComponent<ParticleGlass>("ParticleGlass")
        .field("activeParticlePhases", &ParticleGlass::activeParticlePhases);

    registerComponent<Border>("Border")
        .field("borderCubeColliderPrefab", &Border::borderCubeColliderPrefab)
        .field("borderLineRendererPrefab", &Border::borderLineRendererPrefab);
    registerComponent<GeneratePathColliders>("GeneratePathColliders")
        .field("wallPrefab", &GeneratePathColliders::wallPrefab)
        .field("pieceLength", &GeneratePathColliders::pieceLength)
        .field("pieceAngleThreshold", &GeneratePathColliders::pieceAngleThreshold);
    registerComponent<ObstacleBorderGenerator>("ObstacleBorderGenerator")
        .field("borderCubeColliderPrefab", &ObstacleBorderGenerator::borderCubeColliderPrefab)
        .field("borderLineRendererPrefab", &ObstacleBorderGenerator::borderLineRendererPrefab);
    registerComponent<BorderShape>("BorderShape");
    registerComponent<Obstacle>("Obstacle");
}

} // namespace jf
