#pragma once

#include "platform/content/Template.h"
#include "ui/ScreenFlow.h"

#include <string>

namespace jf {

class DebugConsoleEvent;
class Level;
class PauseMenu;
class UIManager;

// The spine of the Game scene: owns the one loaded level and the screen on show, moves the player
// from the start screen through play to the complete screen and the next level, keeps the level
// number under "LevelIndex" in the preferences, and reports level starts, completions and failures
// to the analytics helpers on its own object.
class GameManager : public ScreenFlow {
public:
    static void describe(ComponentBuilder<GameManager>& b);

    Prefab gameStartUiPrefab;
    Prefab gameCompleteUiPrefab;
    Prefab gameplayUiPrefab;
    Prefab endGameUiPrefab;
    Prefab gameTransition;
    Prefab debugConsolePrefab;
    Prefab pauseMenuPrefab;

    static constexpr const char* LEVEL_INDEX_KEY = "LevelIndex";
    // The level play continues from after the last one, and for any number without a level.
    static constexpr int FALLBACK_LEVEL = 4;

    // The first GameManager of the active scene, or none.
    static GameManager* findInScene();

    void start() override;
    // The back key (escape) pauses play, unless the developer console owns the key.
    void update() override;
    // Going to the background during play opens the pause menu, so the player resumes on purpose.
    void onApplicationPause(bool paused) override;

    void restartLevel();
    UIManager* getUi() const;
    void handleLevelStarted();
    void handleLevelComplete();
    void handleResetGame() override;
    void handleAdvanceLevel() override;
    void handleRestartLevel() override { restartLevel(); }
    // Opens the pause menu during play (once; not on the start or complete screens).
    void openPauseMenu();
    PauseMenu* pauseMenu() const;
    // Whether the level is being played (the gameplay screen is on show).
    bool inPlay() const { return inPlay_; }
    void handleDebugConsoleEvent(DebugConsoleEvent& e);

    int levelIndex() const { return levelIndex_; }
    Level* level() const;

    // "Levels/" + number + "/Level".
    static std::string levelResourcePath(int index);

private:
    void loadLevel();
    void unloadLevel(bool levelCompleted);
    void hideScreen();
    // Creates a fresh transition and runs `action` at full cover; without a transition template the
    // action runs at once.
    void runTransition(void (GameManager::*action)());
    void restartAction();
    void advanceAction();
    void resetAction();
    void readStoredLevelIndex();
    void attachConsole();

    Ref<UIManager> ui_;
    Ref<Level> level_;
    Ref<PauseMenu> pauseMenu_;
    int levelIndex_ = 1;
    bool inPlay_ = false;
    bool consoleAttached_ = false;
};

} // namespace jf
