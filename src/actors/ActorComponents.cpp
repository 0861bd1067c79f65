/*
 * Registers the actor component types with the content system, audio components first.
 */
#include "actors/ActorComponents.h"

#include "actors/Emoji.h"
#include "actors/EmojiEnemy.h"
#include "actors/EmojiPlayer.h"
#include "actors/EmojiSolver.h"
#include "actors/Guide.h"
#include "actors/GuideCondition.h"
#include "actors/LandingSquish.h"
#include "actors/MoveForwardGuide.h"
#include "actors/OverheadArrow.h"
#include "actors/SlowDownGuide.h"
#include "platform/audio/AudioComponents.h"
#include "platform/content/ComponentRegistry.h"

#include <mutex>

namespace jf {

void registerActorComponents() {
    registerAudioComponents(); // the emoji templates carry SoundCues
    static std::once_flag once;
    // Concurrent callers wait here until the first has finished. If registration throws, the flag
    // stays unset and the next call tries again.
    std::call_once(once, registerTypes<Emoji, EmojiPlayer, EmojiEnemy, OverheadArrow, EmojiSolver, Guide,
                                       MoveForwardGuide, SlowDownGuide, GuideCondition, LandingSquish>);
}

} // namespace jf
