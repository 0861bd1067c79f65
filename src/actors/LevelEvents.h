#pragma once

#include "platform/core/Component.h"

namespace jf {

// The root of the level an emoji plays in, as the emojis see it: the object their effects are spawned
// under and the listener of the player's finish. game_flow's Level implements it, so that actors need
// no header of the game flow above them.
class LevelEvents : public Component {
public:
    virtual void handlePlayerFinished() = 0;
};

} // namespace jf
