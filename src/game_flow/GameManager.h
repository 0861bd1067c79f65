#pragma once

#include "platform/content/Template.h"
#include "ui/LevelProgress.h"
#include "ui/ScreenFlow.h"

#include <string>

namespace jf {

struct ContentChange;
class DebugConsoleEvent;
class Level;
class PauseMenu;
class UIManager;

// The spine of the Game scene: owns the one loaded level and the screen on show, moves the player
// from the start screen through play to the complete screen and the next level, keeps the number of
// the last level loaded under "LevelIndex" in the preferences, and reports level starts, completions
// and failures to the analytics helpers on its own object.
//
// A level is built, attached and checked before the one on show is let go. A level that cannot be
// loaded (missing with its fallback, broken content, no Level on its root, a Level that finds no
// player) leaves the level on show as it was and shows the level error screen, whose buttons skip
// to the next level or go back to the level on show (or the one before the broken one).
class GameManager : public ScreenFlow {
public:
    static void describe(ComponentBuilder<GameManager>& b);

    Prefab gameStartUiPrefab;
    Prefab gameCompleteUiPrefab;
    Prefab gameplayUiPrefab;
    Prefab endGameUiPrefab;
    Prefab gameTransition;
    Prefab debugConsolePrefab;
    Prefab levelErrorUiPrefab;
    Prefab pauseMenuPrefab;
    // The panel that shows why a changed level file could not be reloaded (--watch); needs a Text
    // named Message.
    Prefab reloadErrorPanelPrefab;

    static constexpr const char* LEVEL_INDEX_KEY = LevelProgress::LEVEL_INDEX_KEY;
    // The level play continues from after the last one, and for any number without a level.
    static constexpr int FALLBACK_LEVEL = 4;

    // The first GameManager of the active scene, or none.
    static GameManager* findInScene();

    void start() override;
    // The back key (escape) pauses play, unless the developer console owns the key.
    void update() override;
    // Going to the background during play opens the pause menu, so the player resumes on purpose.
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

    void restartLevel();
    UIManager* getUi() const;
    void handleLevelStarted();
    void handleLevelComplete();
    void handleResetGame() override;
    void handleAdvanceLevel() override;
    void handleRestartLevel() override { restartLevel(); }
    // From the start screen (the level map's choice): plays `level` through the transition; the
    // level on show is left as not completed. Elsewhere it does nothing.
    void handlePlayLevel(int level) override;
    // The run last finished and how it compared with the level's record (set by handleLevelComplete).
    const LevelRun& lastRun() const { return lastRun_; }
    const LevelRunOutcome& lastOutcome() const { return lastOutcome_; }
    // Opens the pause menu during play (once; not on the start or complete screens).
    void openPauseMenu();
    PauseMenu* pauseMenu() const;
    // Whether the level is being played (the gameplay screen is on show).
    bool inPlay() const { return inPlay_; }
    void handleDebugConsoleEvent(DebugConsoleEvent& e);

    // Builds the level on show again from its files (--watch) and only then puts it in place; the
    // player starts again at the level's start, and play goes on if it was on. Bad content leaves
    // the level on show running and the error on the reload error panel. False when nothing changed.
    bool reloadLevel();
    // Why the last reload failed (file and JSON path), empty after a good one.
    const std::string& reloadError() const { return reloadError_; }

    int levelIndex() const { return levelIndex_; }
    Level* level() const;

    // Where the player is in the flow. A console command acts only where it can be carried out and
    // otherwise changes nothing.
    enum class Stage { NoLevel, StartScreen, Play, Complete, Transition, LevelError };
    Stage stage() const { return stage_; }

    // "Levels/" + number + "/Level".
    static std::string levelResourcePath(int index);

private:
    // The level `index` (or the fallback when it has no template, `index` then names it) built,
    // attached and ready; the level on show is not touched. Throws when it cannot be loaded.
    Level& createLevel(int& index);
    // Loads `index` in place of the level on show, which is reported as left completed or not. On
    // failure the level on show stays and the level error screen offers a way on.
    void changeLevel(int index, bool leftCompleted);
    // Builds level `index` (the fallback's number when it has none) and only then puts it in place of
    // the level on show with its start screen. Throws, with nothing changed, when it cannot be loaded.
    void replaceLevel(int& index, bool leftCompleted);
    void showStartScreen();
    void showLevelError(int failedIndex, bool leftCompleted);
    // The level that would load for `index`: itself when it has a template, else the fallback.
    int levelLoadedFor(int index) const;
    void firstLoadAction();
    void chosenLevelAction();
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
    // number without a level); a level that cannot be loaded changes nothing and is answered.
    void consoleLoad(DebugConsoleEvent& e, int index);
    void consoleFinish(DebugConsoleEvent& e);
    void handleContentChange(const ContentChange& change);
    void showReloadError();

    LevelRun lastRun_;
    LevelRunOutcome lastOutcome_;
    Ref<UIManager> ui_;
    Ref<Level> level_;
    Ref<PauseMenu> pauseMenu_;
    Ref<GameObject> reloadErrorPanel_;
    std::string reloadError_;
    std::string reloadErrorText_;
    int contentListener_ = 0;
    int levelIndex_ = 1;
    Stage stage_ = Stage::NoLevel;
    // The level the error screen's button chose, and how the level on show is reported when left.
    int chosenLevel_ = 1;
    bool chosenLeavesCompleted_ = false;
    bool inPlay_ = false;
    bool consoleAttached_ = false;
};

} // namespace jf
