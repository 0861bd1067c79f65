#include "game_flow/GameManager.h"

#include "actors/EmojiPlayer.h"
#include "dev_tools/DebugConsole.h"
#include "dev_tools/DebugConsoleEvent.h"
#include "dev_tools/DevToolsSettings.h"
#include "game_flow/AppEventsHelper.h"
#include "game_flow/Level.h"
#include "game_flow/ProgressionAnalyticsHelper.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h" // Selectable.h needs the complete type
#include "platform/ui/Text.h"
#include "ui/PauseMenu.h"
#include "ui/UIManager.h"
#include "ui/UITransition.h"
#include "utils/ColorUtils.h"
#include "utils/TransformUtils.h"

#include <stdexcept>

namespace jf {

namespace {

// Deep enough for any scene: "the first GameManager in the scene" has no depth limit.
constexpr int WHOLE_SCENE_DEPTH = 64;
// The "finish" command looks for the player this many levels below the level root.
constexpr int FINISH_SEARCH_DEPTH = 3;

// Level numbers are never range-checked; stepping past the largest or smallest integer wraps round
// (to a number with no level, so play goes on at the fallback) instead of overflowing.
int stepLevel(int index, int step) {
    return static_cast<int>(static_cast<unsigned>(index) + static_cast<unsigned>(step));
}

UIManager* instantiateScreen(const Prefab& prefab, const char* fieldName) {
    if (!prefab)
        throw std::runtime_error(std::string("GameManager.") + fieldName + " is not set");
    GameObject& object = instantiate(prefab);
    UIManager* screen = object.getComponent<UIManager>();
    if (!screen) {
        destroy(object);
        throw std::runtime_error("Screen template " + prefab.path() + " has no UIManager on its root");
    }
    return screen;
}

} // namespace

GameManager* GameManager::findInScene() {
    return TransformUtils::findInScene<GameManager>(WHOLE_SCENE_DEPTH);
}

std::string GameManager::levelResourcePath(int index) {
    return "Levels/" + std::to_string(index) + "/Level";
}

Level* GameManager::level() const {
    return level_.get();
}

UIManager* GameManager::getUi() const {
    return ui_.get();
}

void GameManager::start() {
    tween::init({.recycleTweens = false, .safeMode = true, .logLevel = TweenLogLevel::ErrorsOnly});
    Input::current().simulateMouseWithTouches = true;
    Time::setTargetFrameRate(60);
    readStoredLevelIndex();
    attachConsole();
    runTransition(&GameManager::loadLevel);
}

void GameManager::readStoredLevelIndex() {
    if (!PlayerPrefs::hasKey(LEVEL_INDEX_KEY))
        return;
    std::string kind = PlayerPrefs::store().kindOf(LEVEL_INDEX_KEY);
    if (kind != "int") {
        Log::warning(std::string("Preference ") + LEVEL_INDEX_KEY + " holds a " + kind +
                     ", not a level number; starting at level " + std::to_string(levelIndex_));
        return;
    }
    levelIndex_ = PlayerPrefs::getInt(LEVEL_INDEX_KEY, levelIndex_);
}

void GameManager::attachConsole() {
    DevToolsSettings* dev = Engine::current().findService<DevToolsSettings>();
    if (!dev || !dev->consoleEnabled)
        return;
    if (!debugConsolePrefab) {
        Log::error("Developer console requested, but GameManager.debugConsolePrefab is not set");
        return;
    }
    GameObject& object = instantiate(debugConsolePrefab);
    DebugConsole* console = object.getComponentInChildren<DebugConsole>(true);
    if (!console) {
        Log::error("Console template " + debugConsolePrefab.path() + " has no DebugConsole");
        return;
    }
    Ref<GameManager> self(this);
    console->eventListener = [self](DebugConsoleEvent& e) {
        if (GameManager* gm = self.get())
            gm->handleDebugConsoleEvent(e);
    };
    consoleAttached_ = true;
    Log::info("Developer console attached");
}

void GameManager::runTransition(void (GameManager::*action)()) {
    Ref<GameManager> self(this);
    auto run = [self, action] {
        if (GameManager* gm = self.get())
            (gm->*action)();
    };
    if (!gameTransition) {
        Log::error("GameManager.gameTransition is not set; changing the level without a transition");
        run();
        return;
    }
    GameObject& object = instantiate(gameTransition);
    UITransition* transition = object.getComponentInChildren<UITransition>(true);
    if (!transition) {
        destroy(object);
        throw std::runtime_error("Transition template " + gameTransition.path() + " has no UITransition");
    }
    // An error inside the action must not escape into the tween step that calls it.
    transition->transition([run] {
        try {
            run();
        } catch (const std::exception& e) {
            Log::error(std::string("Level change failed: ") + e.what());
        }
    });
}

void GameManager::loadLevel() {
    if (level_)
        throw std::logic_error("Attempting to load a level while one is already loaded");

    const std::string path = levelResourcePath(levelIndex_);
    std::shared_ptr<const Template> tmpl = Resources::load(path);
    if (!tmpl) {
        if (levelIndex_ == FALLBACK_LEVEL) {
            // Asking for the fallback again would never end.
            Log::error("Level resource \"" + path + "\" is missing, and play falls back to it after the last level; " +
                       "no level is loaded");
            return;
        }
        levelIndex_ = FALLBACK_LEVEL;
        loadLevel();
        return;
    }

    GameObject& levelObject = instantiate(*tmpl);
    Level* level = levelObject.getComponent<Level>();
    if (!level) {
        destroy(levelObject);
        throw std::runtime_error("Level template " + path + " has no Level component on its root");
    }
    level_ = level;

    UIManager* screen = instantiateScreen(gameStartUiPrefab, "gameStartUiPrefab");
    ui_ = screen;
    screen->backgroundColor = ColorUtils::set("0x00CFF3").get();
    if (Text* label = TransformUtils::find<Text>(&screen->transform(), "Level"))
        label->setText("Level " + std::to_string(levelIndex_));
    else
        Log::error("Start screen " + gameStartUiPrefab.path() + " has no text named Level");
    if (Button* button = TransformUtils::find<Button>(&screen->transform())) {
        Ref<GameManager> self(this);
        Ref<Button> clicked(button);
        // The listener goes before the call, so the button acts once even if the call fails.
        button->onClick.addListener([self, clicked] {
            if (Button* b = clicked.get())
                b->onClick.removeAllListeners();
            if (GameManager* gm = self.get())
                gm->handleLevelStarted();
        });
    } else {
        Log::error("Start screen " + gameStartUiPrefab.path() + " has no button");
    }

    PlayerPrefs::setInt(LEVEL_INDEX_KEY, levelIndex_);

    if (auto* events = getComponent<AppEventsHelper>())
        events->onLevelStarted(levelIndex_);
    if (auto* progression = getComponent<ProgressionAnalyticsHelper>())
        progression->onLevelStarted(levelIndex_);
}

void GameManager::unloadLevel(bool levelCompleted) {
    if (Level* level = level_.get())
        destroy(level->gameObject());
    level_.reset();

    if (auto* events = getComponent<AppEventsHelper>()) {
        if (levelCompleted)
            events->onLevelComplete(levelIndex_);
        else
            events->onLevelFailed(levelIndex_);
    }
    if (auto* progression = getComponent<ProgressionAnalyticsHelper>()) {
        if (levelCompleted)
            progression->onLevelComplete(levelIndex_);
        else
            progression->onLevelFailed(levelIndex_);
    }
}

void GameManager::hideScreen() {
    inPlay_ = false;
    if (UIManager* screen = ui_.get())
        screen->hideAndDestroy();
    ui_.reset();
}

void GameManager::handleLevelStarted() {
    hideScreen();
    UIManager* screen = instantiateScreen(gameplayUiPrefab, "gameplayUiPrefab");
    ui_ = screen;
    if (Button* button = TransformUtils::find<Button>(&screen->transform(), "RestartButton")) {
        Ref<GameManager> self(this);
        Ref<Button> clicked(button);
        button->onClick.addListener([self, clicked] {
            Log::info("restartLevel");
            if (Button* b = clicked.get())
                b->onClick.removeAllListeners();
            if (GameManager* gm = self.get())
                gm->restartLevel();
        });
    } else {
        Log::error("Gameplay screen " + gameplayUiPrefab.path() + " has no restart button");
    }
    if (Button* button = TransformUtils::find<Button>(&screen->transform(), "PauseButton")) {
        Ref<GameManager> self(this);
        button->onClick.addListener([self] {
            if (GameManager* gm = self.get())
                gm->openPauseMenu();
        });
    } else {
        Log::error("Gameplay screen " + gameplayUiPrefab.path() + " has no pause button");
    }
    inPlay_ = true;
    if (Level* level = level_.get())
        level->handlePlayerStarted();
    else
        Log::error("handleLevelStarted: no level is loaded");
}

void GameManager::update() {
    // With the developer console on, the key is the console's: it focuses the console's line.
    if (inPlay_ && !consoleAttached_ && Input::current().getKeyDown("escape"))
        openPauseMenu();
}

void GameManager::onApplicationPause(bool paused) {
    if (paused)
        openPauseMenu();
}

PauseMenu* GameManager::pauseMenu() const {
    return pauseMenu_.get();
}

void GameManager::openPauseMenu() {
    if (!inPlay_ || pauseMenu_)
        return;
    if (!pauseMenuPrefab) {
        Log::error("GameManager.pauseMenuPrefab is not set; the game cannot pause");
        return;
    }
    GameObject& object = instantiate(pauseMenuPrefab);
    PauseMenu* menu = object.getComponent<PauseMenu>();
    if (!menu) {
        destroy(object);
        Log::error("Pause menu template " + pauseMenuPrefab.path() + " has no PauseMenu on its root");
        return;
    }
    pauseMenu_ = menu;
}

void GameManager::restartLevel() {
    hideScreen();
    runTransition(&GameManager::restartAction);
}

void GameManager::restartAction() {
    unloadLevel(false);
    loadLevel();
}

void GameManager::handleLevelComplete() {
    hideScreen();
    ui_ = instantiateScreen(gameCompleteUiPrefab, "gameCompleteUiPrefab");
}

void GameManager::handleAdvanceLevel() {
    hideScreen();
    runTransition(&GameManager::advanceAction);
}

void GameManager::advanceAction() {
    unloadLevel(true);
    levelIndex_ = stepLevel(levelIndex_, 1);
    loadLevel();
}

void GameManager::handleResetGame() {
    hideScreen();
    runTransition(&GameManager::resetAction);
}

void GameManager::resetAction() {
    unloadLevel(true);
    levelIndex_ = 1;
    loadLevel();
}

void GameManager::handleDebugConsoleEvent(DebugConsoleEvent& e) {
    if (e.isStrings({"load", "level"}) && e.andInt()) {
        int n = e.popInt();
        hideScreen();
        unloadLevel(false);
        levelIndex_ = n;
        loadLevel();
    } else if (e.isString("next")) {
        hideScreen();
        unloadLevel(false);
        levelIndex_ = stepLevel(levelIndex_, 1);
        loadLevel();
    } else if (e.isString("prev")) {
        hideScreen();
        unloadLevel(false);
        levelIndex_ = stepLevel(levelIndex_, -1);
        loadLevel();
    } else if (e.isString("finish")) {
        Level* level = level_.get();
        EmojiPlayer* player =
            level ? TransformUtils::find<EmojiPlayer>(&level->transform(), FINISH_SEARCH_DEPTH) : nullptr;
        if (!player) {
            Log::warning(level ? "finish: the level has no player emoji" : "finish: no level is loaded");
            return;
        }
        player->finish();
    }
}

void GameManager::describe(ComponentBuilder<GameManager>& b) {
    b.name("GameManager")
        .field("gameStartUiPrefab", &GameManager::gameStartUiPrefab)
        .field("gameCompleteUiPrefab", &GameManager::gameCompleteUiPrefab)
        .field("gameplayUiPrefab", &GameManager::gameplayUiPrefab)
        .field("endGameUiPrefab", &GameManager::endGameUiPrefab)
        .field("gameTransition", &GameManager::gameTransition)
        .field("debugConsolePrefab", &GameManager::debugConsolePrefab)
        .field("pauseMenuPrefab", &GameManager::pauseMenuPrefab)
        .method("restartLevel", &GameManager::restartLevel)
        .method("handleLevelStarted", &GameManager::handleLevelStarted)
        .method("openPauseMenu", &GameManager::openPauseMenu)
        .method("handleLevelComplete", &GameManager::handleLevelComplete)
        .method("handleResetGame", &GameManager::handleResetGame)
        .method("handleAdvanceLevel", &GameManager::handleAdvanceLevel);
}

} // namespace jf
