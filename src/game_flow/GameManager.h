#pragma once

#include "platform/content/Template.h"
#include "ui/ScreenFlow.h"

#include <string>

namespace jf {

class DebugConsoleEvent;
class Level;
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

    static constexpr const char* LEVEL_INDEX_KEY = "LevelIndex";
    // The level play continues from after the last one, and for any number without a level.
    static constexpr int FALLBACK_LEVEL = 4;

    // The first GameManager of the active scene, or none.
    static GameManager* findInScene();

    void start() override;

    void restartLevel();
    UIManager* getUi() const;
    void handleLevelStarted();
    void handleLevelComplete();
    void handleResetGame() override;
    void handleAdvanceLevel() override;
    void handleDebugConsoleEvent(DebugConsoleEvent& e);

    int levelIndex() const { return levelIndex_; }
    Level* level() const;

    // Where the player is in the flow. A console command acts only where it can be carried out and
    // otherwise changes nothing.
    enum class Stage { NoLevel, StartScreen, Play, Complete, Transition };
    Stage stage() const { return stage_; }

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
    // The console's level change: from the level on show to level `index` (or the fallback for a
    // number without a level), or, when that cannot be loaded, back to the level it left.
    void consoleLoad(DebugConsoleEvent& e, int index);
    void consoleFinish(DebugConsoleEvent& e);
    // Removes a level and screen that a failed load left half made, without reporting them.
    void discardPartialLevel();

    Ref<UIManager> ui_;
    Ref<Level> level_;
    int levelIndex_ = 1;
    Stage stage_ = Stage::NoLevel;
};

} // namespace jf
