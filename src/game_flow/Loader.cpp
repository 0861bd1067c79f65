/*
 * Schedules the change to the game scene, then starts the social and analytics services while that
 * delay runs. Social activation has one path, shared by startup and each return from the
 * background.
 */
#include "game_flow/Loader.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/services/Analytics.h"
#include "platform/services/SocialNetwork.h"

namespace jf {

void Loader::start() {
    invoke("StartGame", START_GAME_DELAY);
    // Without this the scene change would destroy the object, and later resumes would go
    // unreported.
    Engine::current().dontDestroyOnLoad(gameObject());
    activateOrInitSocial();
    Engine::current().service<Analytics>().initialize();
}

void Loader::startGame() {
    Engine::current().loadScene(GAME_SCENE);
}

void Loader::onApplicationPause(bool pauseStatus) {
    if (pauseStatus)
        return;
    activateOrInitSocial();
}

void Loader::activateOrInitSocial() {
    SocialNetwork& social = Engine::current().service<SocialNetwork>();
    if (social.isInitialized()) {
        social.activateApp();
        return;
    }
    // The service outlives this component, so the callback reaches the service, not the Loader.
    SocialNetwork* service = &social;
    social.init([service] { service->activateApp(); });
}

void Loader::describe(ComponentBuilder<Loader>& b) {
    // The name must stay equal to the string start passes to invoke.
    b.name("Loader").method("StartGame", &Loader::startGame);
}

} // namespace jf
