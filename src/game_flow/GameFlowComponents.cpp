#include "game_flow/GameFlowComponents.h"

#include "game_flow/AppEventsHelper.h"
#include "game_flow/GameManager.h"
#include "game_flow/Level.h"
#include "game_flow/LevelDescriptor.h"
#include "game_flow/Loader.h"
#include "game_flow/ProgressionAnalyticsHelper.h"
#include "platform/content/ComponentRegistry.h"

namespace jf {

void registerGameFlowComponents() {
    registerComponent<GameManager>("GameManager")
        .field("gameStartUiPrefab", &GameManager::gameStartUiPrefab)
        .field("gameCompleteUiPrefab", &GameManager::gameCompleteUiPrefab)
        .field("gameplayUiPrefab", &GameManager::gameplayUiPrefab)
        .field("endGameUiPrefab", &GameManager::endGameUiPrefab)
        .field("gameTransition", &GameManager::gameTransition)
        .field("debugConsolePrefab", &GameManager::debugConsolePrefab)
        .method("restartLevel", &GameManager::restartLevel)
        .method("handleLevelStarted", &GameManager::handleLevelStarted)
        .method("handleLevelComplete", &GameManager::handleLevelComplete)
        .method("handleResetGame", &GameManager::handleResetGame)
        .method("handleAdvanceLevel", &GameManager::handleAdvanceLevel);
    registerComponent<LevelDescriptor>("LevelDescriptor")
        .field("inputManager", &LevelDescriptor::inputManager)
        .field("streakManager", &LevelDescriptor::streakManager)
        .field("diamondParticle", &LevelDescriptor::diamondParticle)
        .field("floorSlideParticle", &LevelDescriptor::floorSlideParticle)
        .field("step", &LevelDescriptor::step)
        .field("door", &LevelDescriptor::door)
        .field("confetti", &LevelDescriptor::confetti)
        .field("lockEffect", &LevelDescriptor::lockEffect);
    registerComponent<Level>("Level")
        .field("descriptor", &Level::descriptor)
        .method("handlePlayerStarted", &Level::handlePlayerStarted)
        .method("handlePlayerFinished", &Level::handlePlayerFinished);
    registerComponent<Loader>("Loader").method("StartGame", &Loader::StartGame);
    registerComponent<AppEventsHelper>("AppEventsHelper");
    registerComponent<ProgressionAnalyticsHelper>("ProgressionAnalyticsHelper");
}

} // namespace jf
