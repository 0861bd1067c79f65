#include "actors/ActorComponents.h"

#include "actors/Emoji.h"
#include "actors/EmojiEnemy.h"
#include "actors/EmojiPlayer.h"
#include "actors/EmojiSolver.h"
#include "actors/GuideCondition.h"
#include "actors/MoveForwardGuide.h"
#include "actors/OverheadArrow.h"
#include "actors/SlowDownGuide.h"
#include "platform/content/ComponentRegistry.h"

namespace jf {

void registerActorComponents() {
    registerComponent<Emoji>("Emoji").field("impulseForceToApplyNextFrame", &Emoji::impulseForceToApplyNextFrame);
    registerComponent<EmojiPlayer>("EmojiPlayer")
        .inherits<Emoji>()
        .field("confettiPrefab", &EmojiPlayer::confettiPrefab)
        .field("checkpointFlagPrefab", &EmojiPlayer::checkpointFlagPrefab)
        .field("overheadArrowPrefab", &EmojiPlayer::overheadArrowPrefab)
        .field("accelerationControlRatio", &EmojiPlayer::accelerationControlRatio)
        .field("maxMovementForce", &EmojiPlayer::maxMovementForce);
    registerComponent<EmojiEnemy>("EmojiEnemy").inherits<Emoji>();
    registerComponent<OverheadArrow>("OverheadArrow").field("offset", &OverheadArrow::offset);
    registerComponent<EmojiSolver>("EmojiSolver");
    registerComponent<MoveForwardGuide>("MoveForwardGuide")
        .field("forward", &MoveForwardGuide::forward)
        .field("speedLimit", &MoveForwardGuide::speedLimit)
        .field("applyForceOnlyIfMovingInSameDirection", &MoveForwardGuide::applyForceOnlyIfMovingInSameDirection);
    registerComponent<SlowDownGuide>("SlowDownGuide").field("movementDamping", &SlowDownGuide::movementDamping);
    registerComponent<GuideCondition>("GuideCondition");
}

} // namespace jf
