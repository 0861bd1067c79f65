/*
 * Runs the game from level to level. Player choices go through runTransition, whose action calls
 * changeLevel and then replaceLevel; content reloads and console commands call replaceLevel
 * directly. The state shared by all paths is stage_, which says what is allowed now, level_ and
 * ui_ for the level and screen on show, and levelIndex_ for the level's number. A new level is
 * built before the old one is removed, so one that fails to build leaves the old one running.
 */
#include "game_flow/GameManager.h"

#include "actors/EmojiPlayer.h"
#include "dev_tools/DebugConsole.h"
#include "dev_tools/DebugConsoleEvent.h"
#include "dev_tools/DevToolsSettings.h"
#include "game_flow/AppEventsHelper.h"
#include "game_flow/Level.h"
#include "game_flow/ProgressionAnalyticsHelper.h"
#include "platform/audio/SoundCue.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentWatch.h"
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
#include "ui/RunSummary.h"
#include "ui/UIManager.h"
#include "ui/UITransition.h"
#include "utils/ColorUtils.h"
#include "utils/TransformUtils.h"

#include <algorithm>
#include <filesystem>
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
    // Unsigned arithmetic wraps by definition: 2147483647 plus 1 gives -2147483648. A step of -1
    // becomes 4294967295, and adding that takes one off.
    return static_cast<int>(static_cast<unsigned>(index) + static_cast<unsigned>(step));
}

// Throws instead of returning null, so callers use the result unchecked. An instance without a
// UIManager is destroyed first, or it would stay in the scene with nothing holding it.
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

// Width of the reload error panel in characters of its font (Text does not wrap by itself).
constexpr size_t PANEL_LINE_CHARS = 46;

// Greedy wrap at spaces. With a width of 46 and 40 characters on the line, a word of 5 still fits
// (40 + 1 + 5 = 46), while a word of 6 starts a new line. A word longer than the width is not cut;
// it gets a line of its own.
std::string wrapWords(const std::string& text, size_t width) {
    std::string out;
    size_t lineLength = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(at, end - at);
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            out += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
        at = end + 1;
    }
    return out;
}

// The panel's text: the file (from the assets folder), the JSON path and what is wrong, each on its own line.
std::string reloadErrorText(const std::exception& e) {
    const auto* content = dynamic_cast<const ContentError*>(&e);
    if (!content)
        return wrapWords(e.what(), PANEL_LINE_CHARS);
    std::string file = content->file();
    const std::filesystem::path relative =
        std::filesystem::path(file).lexically_relative(Engine::current().config().assetsDir);
    // A path that starts with ".." lies outside the assets folder, and an empty one means no
    // relative form exists; in both cases the file name is shown as the error gave it.
    if (!relative.empty() && *relative.begin() != "..")
        file = relative.generic_string();
    return file + "\n" + (content->jsonPath().empty() ? "/" : content->jsonPath()) + "\n" +
           wrapWords(content->message(), PANEL_LINE_CHARS);
}

} // namespace

GameManager* GameManager::findInScene() {
    return TransformUtils::findInScene<GameManager>(WHOLE_SCENE_DEPTH);
}

std::string GameManager::levelResourcePath(int index) {
    return LevelProgress::levelPath(index);
}

Level* GameManager::level() const {
    return level_.get();
}

UIManager* GameManager::getUi() const {
    return ui_.get();
}

// The order matters: the tween settings come before the first transition, and the stored level
// number is read before firstLoadAction uses it.
void GameManager::start() {
    tween::init({.recycleTweens = false, .safeMode = true, .logLevel = TweenLogLevel::ErrorsOnly});
    Input::current().simulateMouseWithTouches = true;
    Time::setTargetFrameRate(60);
    readStoredLevelIndex();
    attachConsole();
    if (ContentWatch* watch = Engine::current().findService<ContentWatch>(); watch && watch->watching()) {
        // The listener holds a Ref, not the bare pointer, so a notice that arrives after this
        // manager is gone does nothing.
        Ref<GameManager> self(this);
        contentListener_ = watch->addListener([self](const ContentChange& change) {
            if (GameManager* gm = self.get())
                gm->handleContentChange(change);
        });
    }
    runTransition(&GameManager::firstLoadAction);
}

void GameManager::onDestroy() {
    if (contentListener_)
        if (ContentWatch* watch = Engine::current().findService<ContentWatch>())
            watch->removeListener(contentListener_);
}

void GameManager::handleContentChange(const ContentChange& change) {
    const std::string path = levelResourcePath(levelIndex_);
    auto names = [&path](const std::vector<std::string>& paths) {
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    };
    // After a failed reload nothing of the level is cached, so any change may be the fix.
    if (names(change.changed) || names(change.dropped) || !reloadError_.empty())
        reloadLevel();
}

// Swaps the level on show for a newly built copy of the same number and returns true only if that
// worked. On an error, the text is kept for the panel and a non-empty reloadError_ makes
// handleContentChange try again at the next change of whatever file.
bool GameManager::reloadLevel() {
    if (!level_ || stage_ == Stage::Transition || stage_ == Stage::LevelError) {
        Log::warning("The level files changed, but no level is on show to reload");
        return false;
    }
    // Has to be saved now, because replaceLevel hides the screen and that clears inPlay_.
    const bool playing = inPlay_;
    // A copy, since createLevel may overwrite its argument with the fallback number before it
    // fails; levelIndex_ must go on naming the level on show.
    int index = levelIndex_;
    try {
        replaceLevel(index, false);
    } catch (const std::exception& e) {
        reloadError_ = e.what();
        reloadErrorText_ =
            "Level " + std::to_string(levelIndex_) + " kept: its change has an error\n" + reloadErrorText(e);
        Log::error("Level " + std::to_string(levelIndex_) +
                   " was not reloaded, the last good version keeps running: " + reloadError_);
        showReloadError();
        return false;
    }
    reloadError_.clear();
    if (GameObject* panel = reloadErrorPanel_.get())
        destroy(*panel);
    reloadErrorPanel_.reset();
    Log::info("Reloaded level " + std::to_string(levelIndex_));
    // replaceLevel ends at the start screen; a reload in the middle of play goes straight on to
    // play.
    if (playing)
        handleLevelStarted();
    return true;
}

void GameManager::showReloadError() {
    // An open panel is reused, so repeated errors change its text instead of stacking panels.
    // Without a panel template the error is only in the log.
    if (!reloadErrorPanel_) {
        if (!reloadErrorPanelPrefab)
            return;
        reloadErrorPanel_ = &instantiate(reloadErrorPanelPrefab);
    }
    if (Text* message = TransformUtils::find<Text>(&reloadErrorPanel_->transform(), "Message"))
        message->setText(reloadErrorText_);
    else
        Log::error("Reload error panel " + reloadErrorPanelPrefab.path() + " has no text named Message");
}

// Leaves levelIndex_ at its initial value if nothing is stored or the stored value is not an int.
// The kind is checked before getInt is called.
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
    // Set only once the console is found and listening; after a failed attach the escape key still
    // opens the pause menu.
    consoleAttached_ = true;
    Log::info("Developer console attached");
}

// Marks the stage as Transition at once and runs the action later, when the transition effect
// calls back. Without a transition template the action runs immediately, and its errors reach the
// caller. Actions take no parameters, so their choices travel in members such as chosenLevel_.
void GameManager::runTransition(void (GameManager::*action)()) {
    stage_ = Stage::Transition;
    Ref<GameManager> self(this);
    // Captures by value, because the callback may run after this call has returned; if the manager
    // has gone by then, nothing happens.
    auto run = [self, action] {
        GameManager* gm = self.get();
        if (!gm)
            return;
        // Whatever the action leaves, the transition is over for the console.
        auto settle = [gm] {
            // An action that has set a stage of its own, such as StartScreen or LevelError, keeps
            // it. Only an action that stopped early leaves Transition here, which would block the
            // console's load command and reloads for good.
            if (gm->stage_ == Stage::Transition)
                gm->stage_ = gm->level_ ? Stage::StartScreen : Stage::NoLevel;
        };
        try {
            (gm->*action)();
        } catch (...) {
            // Settles before passing the error on, so the stage is right whoever catches it.
            settle();
            throw;
        }
        settle();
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

// Predicts which number createLevel would end up with, without loading: the index itself if its
// resource exists, otherwise the fallback.
int GameManager::levelLoadedFor(int index) const {
    return Engine::current().service<Resources>().exists(levelResourcePath(index)) ? index : FALLBACK_LEVEL;
}

// Builds, attaches and checks a level, and throws if one of these steps fails. The index is a
// reference because a missing level is replaced by the fallback: on return, or on an error, it
// names the level that was really tried. The recursion goes one step deep at most.
Level& GameManager::createLevel(int& index) {
    const std::string path = levelResourcePath(index);
    std::shared_ptr<const Template> tmpl = Resources::load(path);
    if (!tmpl) {
        if (index == FALLBACK_LEVEL) {
            // Asking for the fallback again would never end.
            throw std::runtime_error("Level resource \"" + path +
                                     "\" is missing, and play falls back to it after the last level");
        }
        index = FALLBACK_LEVEL;
        return createLevel(index);
    }
    // Still outside the scene and owned by this pointer, so a template without a Level is freed by
    // the throw alone.
    std::unique_ptr<GameObject> built = buildObjects(*tmpl);
    if (!built->getComponent<Level>())
        throw std::runtime_error("Level template " + path + " has no Level component on its root");
    // Ownership passes to the engine here; from now on a failed level has to be removed with
    // destroy.
    GameObject& object = Engine::current().attach(std::move(built));
    Level* level = object.getComponent<Level>();
    if (!level->isReady()) {
        destroy(object);
        throw std::runtime_error("Level template " + path + " did not start: " +
                                 (level->startupError().empty() ? "its Level was not woken" : level->startupError()));
    }
    return *level;
}

void GameManager::changeLevel(int index, bool leftCompleted) {
    // replaceLevel may turn this into the fallback. If level 12 does not exist and the fallback is
    // broken, the error screen names the fallback, not 12.
    int loaded = index;
    try {
        replaceLevel(loaded, leftCompleted);
    } catch (const std::exception& e) {
        Log::error("Level " + std::to_string(loaded) + " could not be loaded: " + e.what());
        showLevelError(loaded, leftCompleted);
    }
}

// Makes the new level current; leftCompleted says how the old one is reported. Besides the
// transitions, reloadLevel and consoleLoad call this, and each handles the exceptions itself.
void GameManager::replaceLevel(int& index, bool leftCompleted) {
    // Comes first: if this throws, the old level, its screen and the stored number are untouched.
    Level& level = createLevel(index);
    hideScreen();
    // Must come before levelIndex_ changes, because unloadLevel reports the old level under that
    // number.
    unloadLevel(leftCompleted);
    level_ = &level;
    // Must come before showStartScreen, which prints this number. It is the number really loaded,
    // so after a step past the last level the fallback is what gets stored.
    levelIndex_ = index;
    showStartScreen();
    stage_ = Stage::StartScreen;

    PlayerPrefs::setInt(LEVEL_INDEX_KEY, levelIndex_);

    // Both helpers are optional components on this object. The start is reported when the level
    // comes on show, before the player presses play, and again for each restart or reload.
    if (auto* events = getComponent<AppEventsHelper>())
        events->onLevelStarted(levelIndex_);
    if (auto* progression = getComponent<ProgressionAnalyticsHelper>())
        progression->onLevelStarted(levelIndex_);
}

// A missing label or button is only logged, while a missing template or UIManager throws from
// instantiateScreen.
void GameManager::showStartScreen() {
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
}

// Offers up to two ways on after a failed load. The stage is set before the screen is created, so
// it stays LevelError even if the screen's template is missing. leftCompleted is kept for the next
// attempt.
void GameManager::showLevelError(int failedIndex, bool leftCompleted) {
    hideScreen();
    stage_ = Stage::LevelError;
    UIManager* screen = instantiateScreen(levelErrorUiPrefab, "levelErrorUiPrefab");
    ui_ = screen;
    if (Text* title = TransformUtils::find<Text>(&screen->transform(), "Title"))
        title->setText("Level " + std::to_string(failedIndex) + "\ncould not be loaded");

    // Forward past the broken level, or back to the level on show; with no level on show, back to the
    // one before the broken level, or else the first. The broken level itself is no way on, unless
    // there is no other: then the one button tries it again.
    const int skipTo = levelLoadedFor(stepLevel(failedIndex, 1));
    int backTo = levelIndex_;
    if (!level_) {
        const int before = stepLevel(failedIndex, -1);
        // With level 7 broken and none on show, this is 6 if it exists, otherwise level 1 or,
        // failing that, the fallback.
        backTo = levelLoadedFor(levelLoadedFor(before) == before ? before : 1);
    }
    // For example, the fallback is broken, no level follows it, and the way back leads to it as
    // well.
    const bool stuck = skipTo == failedIndex && backTo == failedIndex;
    struct Choice {
        const char* button;
        int level;
        bool shown;
        std::string label;
    };
    // The back button is hidden if it would lead to the broken level or to the same level as the
    // skip button, which also happens when both end at the fallback.
    const Choice choices[] = {{"SkipButton", stuck ? failedIndex : skipTo, stuck || skipTo != failedIndex,
                               stuck ? std::string("TRY AGAIN") : "PLAY LEVEL " + std::to_string(skipTo)},
                              {"BackButton", backTo, !stuck && backTo != failedIndex && backTo != skipTo,
                               (level_ ? "BACK TO LEVEL " : "PLAY LEVEL ") + std::to_string(backTo)}};
    for (const Choice& choice : choices) {
        Button* button = TransformUtils::find<Button>(&screen->transform(), choice.button);
        if (!button) {
            Log::error("Level error screen " + levelErrorUiPrefab.path() + " has no button named " + choice.button);
            continue;
        }
        if (!choice.shown) {
            button->gameObject().setActive(false);
            // The shadow is an object of its own, found by name ("SkipButton" has
            // "SkipButtonShadow"), and would stay visible without its button.
            if (Graphic* shadow =
                    TransformUtils::find<Graphic>(&screen->transform(), std::string(choice.button) + "Shadow"))
                shadow->gameObject().setActive(false);
            continue;
        }
        if (Text* label = TransformUtils::find<Text>(&button->transform(), "Label"))
            label->setText(choice.label);
        Ref<GameManager> self(this);
        Ref<UIManager> shown(screen);
        const int level = choice.level;
        // Only while this screen is the one on show: the first click hides it, so a second does nothing.
        button->onClick.addListener([self, shown, level, leftCompleted] {
            GameManager* gm = self.get();
            if (!gm || !shown || gm->ui_.get() != shown.get())
                return;
            gm->hideScreen();
            // Stored here for chosenLevelAction, which runs later and takes no arguments.
            gm->chosenLevel_ = level;
            // Carries the old level's outcome across the failure: after a failed advance, the
            // finished level is still reported as complete once another level loads.
            gm->chosenLeavesCompleted_ = leftCompleted;
            gm->runTransition(&GameManager::chosenLevelAction);
        });
    }
}

void GameManager::firstLoadAction() {
    // This action is for an empty game only; later changes use the other actions, which replace
    // the level on show.
    if (level_)
        throw std::logic_error("Attempting to load a level while one is already loaded");
    changeLevel(levelIndex_, false);
}

void GameManager::chosenLevelAction() {
    changeLevel(chosenLevel_, chosenLeavesCompleted_);
}

// Removes the level on show and reports how it ended; with no level it reports nothing. There are
// just two outcomes, so a restart, a reload or a level chosen from the start screen counts as
// failed.
void GameManager::unloadLevel(bool levelCompleted) {
    Level* level = level_.get();
    if (!level)
        return;
    destroy(level->gameObject());
    // Cleared at once, so code that runs before the next level is assigned sees no level.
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

// Also ends play as far as pausing goes: with inPlay_ false, openPauseMenu does nothing until a
// new gameplay screen is up. ui_ is emptied right away, which is how the error screen's buttons
// know that a choice has been made.
void GameManager::hideScreen() {
    inPlay_ = false;
    if (UIManager* screen = ui_.get())
        screen->hideAndDestroy();
    ui_.reset();
}

// Begins play on the level already loaded, from the start screen's button or after a reload in
// play. It swaps in the gameplay screen, wires its buttons and then tells the level.
void GameManager::handleLevelStarted() {
    hideScreen();
    stage_ = level_ ? Stage::Play : Stage::NoLevel;
    UIManager* screen = instantiateScreen(gameplayUiPrefab, "gameplayUiPrefab");
    ui_ = screen;
    if (Button* button = TransformUtils::find<Button>(&screen->transform(), "RestartButton")) {
        Ref<GameManager> self(this);
        Ref<Button> clicked(button);
        button->onClick.addListener([self, clicked] {
            Log::info("restartLevel");
            // Restart acts once per screen, so a second click cannot start another transition. The
            // pause button below keeps its listener, as openPauseMenu itself ignores repeats.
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
    // hideScreen cleared this above, so it is set only when the new screen stands; if the screen
    // cannot be created, pausing stays off.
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
    // Only the pause is acted on; coming back does not close the menu from here.
    if (paused)
        openPauseMenu();
}

PauseMenu* GameManager::pauseMenu() const {
    return pauseMenu_.get();
}

void GameManager::openPauseMenu() {
    // Requests come from the button, the escape key and the application being paused, so two can
    // meet; the menu already open wins.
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
    // Hidden before the transition begins, so the old screen is already going and pausing is off
    // while the effect runs.
    hideScreen();
    runTransition(&GameManager::restartAction);
}

void GameManager::restartAction() {
    changeLevel(levelIndex_, false);
}

// Shows the completion screen and, if the level was really in play, records the run and passes it
// with the outcome to the screen's summary.
void GameManager::handleLevelComplete() {
    SoundCue::playOn(gameObject(), "LevelComplete");
    hideScreen();
    // Read before stage_ is overwritten. A second call finds Complete here, not Play, so the same
    // run is not recorded twice.
    const bool played = stage_ == Stage::Play;
    stage_ = Stage::Complete;
    UIManager* screen = instantiateScreen(gameCompleteUiPrefab, "gameCompleteUiPrefab");
    ui_ = screen;
    Level* level = level_.get();
    if (!level || !played)
        return;
    lastRun_ = level->run();
    lastOutcome_ = LevelProgress::recordRun(levelIndex_, lastRun_);
    // The summary is optional; the run has been recorded by now either way.
    if (auto* summary = screen->getComponent<RunSummary>())
        summary->show(lastRun_, lastOutcome_);
}

void GameManager::handlePlayLevel(int index) {
    // On other screens a choice is refused with a warning, so it cannot cut into play or into a
    // transition under way.
    if (stage_ != Stage::StartScreen) {
        Log::warning("Level " + std::to_string(index) + " was chosen away from the start screen; nothing changes");
        return;
    }
    hideScreen();
    chosenLevel_ = index;
    // The level on the start screen was not played, so it is left as not completed.
    chosenLeavesCompleted_ = false;
    runTransition(&GameManager::chosenLevelAction);
}

void GameManager::handleAdvanceLevel() {
    hideScreen();
    runTransition(&GameManager::advanceAction);
}

void GameManager::advanceAction() {
    // From level 5 this asks for 6 and reports 5 as complete. If there is no level 6, createLevel
    // goes to the fallback.
    changeLevel(stepLevel(levelIndex_, 1), true);
}

void GameManager::handleResetGame() {
    hideScreen();
    runTransition(&GameManager::resetAction);
}

void GameManager::resetAction() {
    // Returns to level 1 and reports the level being left as complete. Other stored preferences
    // are not touched here.
    changeLevel(1, true);
}

// Turns console words into the same level changes the game makes, with a reply for each command.
// next and prev count from the level on show, not from one that failed to load.
void GameManager::handleDebugConsoleEvent(DebugConsoleEvent& e) {
    if (e.isStrings({"load", "level"})) {
        if (!e.andInt()) {
            const int at = e.cursor();
            const auto& words = e.words();
            // A cursor at or past the end means that no word followed "load level"; otherwise the
            // reply quotes the word that is not a number.
            e.reply(at < static_cast<int>(words.size())
                        ? "'" + words[static_cast<size_t>(at)] + "' is not a level number"
                        : std::string("load level needs a level number: load level N"));
            return;
        }
        consoleLoad(e, e.popInt());
    } else if (e.isString("next")) {
        consoleLoad(e, stepLevel(levelIndex_, 1));
    } else if (e.isString("prev")) {
        consoleLoad(e, stepLevel(levelIndex_, -1));
    } else if (e.isString("finish")) {
        consoleFinish(e);
    } else {
        e.reply("unknown command; try load level N, next, prev or finish");
    }
}

// Changes the level at once, without a transition effect, and answers with the result. It refuses
// during a transition because the pending action would then replace the level just loaded.
void GameManager::consoleLoad(DebugConsoleEvent& e, int index) {
    if (stage_ == Stage::Transition) {
        e.reply("a level change is under way; try again once it is done");
        return;
    }
    int loaded = index;
    try {
        // The old level counts as completed only if its completion screen is up; in all other
        // stages it is reported as failed.
        replaceLevel(loaded, stage_ == Stage::Complete);
    } catch (const std::exception& error) {
        // The new level is built before the old one goes, so a failure leaves everything as it was.
        e.reply("level " + std::to_string(loaded) + " failed to load: " + error.what() +
                (level_ ? "; still at level " + std::to_string(levelIndex_) : std::string()));
        return;
    }
    // The numbers differ when the level asked for does not exist and the fallback was loaded in
    // its place.
    e.reply(loaded == index ? "level " + std::to_string(index)
                            : "no level " + std::to_string(index) + "; level " + std::to_string(loaded) + " instead");
}

// Only Play gets past the switch; each other stage has its own reply, so the tester learns why
// nothing happened.
void GameManager::consoleFinish(DebugConsoleEvent& e) {
    switch (stage_) {
    case Stage::NoLevel:
        e.reply("no level is loaded");
        return;
    case Stage::Transition:
        e.reply("a level change is under way; try again once it is done");
        return;
    case Stage::StartScreen:
        e.reply("the level has not started; press play first");
        return;
    case Stage::Complete:
        e.reply("the level is already finished");
        return;
    case Stage::LevelError:
        e.reply("a level could not be loaded; choose a way on first");
        return;
    case Stage::Play:
        break;
    }
    Level* level = level_.get();
    // A level that has gone and a level without a player both give null here and share one reply.
    EmojiPlayer* player = level ? TransformUtils::find<EmojiPlayer>(&level->transform(), FINISH_SEARCH_DEPTH) : nullptr;
    if (!player) {
        e.reply("the level has no player emoji");
        return;
    }
    if (player->isFinished()) {
        e.reply("the player has already finished");
        return;
    }
    // The player's start-up, in the frame after play began, readies what its finish needs.
    if (!player->hasStarted()) {
        e.reply("the player is not ready yet; try again in a moment");
        return;
    }
    player->finish();
    e.reply("finished level " + std::to_string(levelIndex_));
}

// The strings are the names seen by content and are separate from the C++ names: renaming a member
// does not rename its string, and a changed string no longer matches content that uses the old
// one.
void GameManager::describe(ComponentBuilder<GameManager>& b) {
    b.name("GameManager")
        .field("gameStartUiPrefab", &GameManager::gameStartUiPrefab)
        .field("gameCompleteUiPrefab", &GameManager::gameCompleteUiPrefab)
        .field("gameplayUiPrefab", &GameManager::gameplayUiPrefab)
        .field("endGameUiPrefab", &GameManager::endGameUiPrefab)
        .field("gameTransition", &GameManager::gameTransition)
        .field("debugConsolePrefab", &GameManager::debugConsolePrefab)
        .field("levelErrorUiPrefab", &GameManager::levelErrorUiPrefab)
        .field("pauseMenuPrefab", &GameManager::pauseMenuPrefab)
        .field("reloadErrorPanelPrefab", &GameManager::reloadErrorPanelPrefab)
        .method("restartLevel", &GameManager::restartLevel)
        .method("handleLevelStarted", &GameManager::handleLevelStarted)
        .method("openPauseMenu", &GameManager::openPauseMenu)
        .method("handleLevelComplete", &GameManager::handleLevelComplete)
        .method("handleResetGame", &GameManager::handleResetGame)
        .method("handleAdvanceLevel", &GameManager::handleAdvanceLevel);
}

} // namespace jf
