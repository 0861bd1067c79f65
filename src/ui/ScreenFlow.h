#pragma once

#include "platform/core/Component.h"

namespace jf {

// What the buttons of a screen ask of the game. game_flow's GameManager implements it, so that the
// screens need no header of the game flow above them.
class ScreenFlow : public Component {
public:
    // The first ScreenFlow of the active scene (searched as deep as GameManager::findInScene), or none.
    static ScreenFlow* findInScene();

    virtual void handleAdvanceLevel() = 0;
    virtual void handleResetGame() = 0;
    // A fresh start of the level in play (the pause menu's restart).
    virtual void handleRestartLevel() = 0;
    // The level map's choice: play `level` through the transition (from the start screen only).
    virtual void handlePlayLevel(int level) = 0;
};

} // namespace jf
