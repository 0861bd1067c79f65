#pragma once

#include "platform/core/Component.h"

namespace jf {

// The boot scene's object: starts the two SDKs, opens the scene "Game" 0.1 s later, and survives
// every scene change so that it reports app activation at each return from the background.
class Loader : public Component {
public:
    static void describe(ComponentBuilder<Loader>& b);

    static constexpr float START_GAME_DELAY = 0.1f;
    static constexpr const char* GAME_SCENE = "Game";

    void start() override;
    void onApplicationPause(bool pauseStatus) override;

private:
    void startGame();
    void activateOrInitSocial();
};

} // namespace jf
