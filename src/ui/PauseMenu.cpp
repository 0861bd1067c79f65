/*
 * Holds the game and its sounds from awake() until release(), with `holding_` telling whether this
 * menu still has a pause to give back. The buttons and the back key go through close(), which
 * releases first and then destroys the menu. onDestroy() calls release() as well, for a menu
 * removed some other way; the flag makes the second call do nothing.
 */
#include "ui/PauseMenu.h"

#include "platform/audio/Audio.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h" // Selectable.h needs the complete type
#include "ui/ScreenFlow.h"
#include "ui/ScreenParts.h"
#include "ui/SettingsScreen.h"
#include "utils/TransformUtils.h"

namespace jf {

void PauseMenu::awake() {
    Engine& engine = Engine::current();
    engine.keepRunningWhilePaused(gameObject());
    engine.setPaused(PauseReason::Player, true);
    engine.service<Audio>().pauseAll();
    holding_ = true;
    screens::onClick(*this, "ResumeButton", "Pause menu", [](PauseMenu& m) { m.resume(); });
    screens::onClick(*this, "RestartButton", "Pause menu", [](PauseMenu& m) { m.restart(); });
    screens::onClick(*this, "SettingsButton", "Pause menu", [](PauseMenu& m) { m.openSettings(); });
}

// While the settings screen exists, even if it is already closing, the key is left to it.
// Otherwise one press could close the settings and resume the game as well.
void PauseMenu::update() {
    // The back key closes the settings screen first (it reads the key itself).
    if (settings_ || !Input::current().getKeyDown("escape"))
        return;
    resume();
}

void PauseMenu::release() {
    if (!holding_)
        return;
    // Cleared before anything else, so the release from onDestroy() after a close() returns at
    // once.
    holding_ = false;
    Engine* engine = Engine::tryCurrent();
    if (!engine)
        return;
    // This pause has to go before paused() is asked below, or the menu's own reason would keep the
    // sounds silent. If another reason still holds, the sounds stay paused.
    engine->setPaused(PauseReason::Player, false);
    // findService: the menu may go with the engine, after the audio service.
    if (Audio* audio = engine->findService<Audio>(); audio && !engine->paused())
        audio->resumeAll();
}

bool PauseMenu::close() {
    if (!holding_)
        return false;
    release();
    if (SettingsScreen* s = settings_.get())
        s->close();
    destroy(gameObject());
    return true;
}

void PauseMenu::resume() {
    close();
}

void PauseMenu::restart() {
    // The pause is gone before the flow is asked for a new level. A second tap finds the menu
    // closed and stops here, so one menu restarts the level only once.
    if (!close())
        return;
    if (ScreenFlow* flow = ScreenFlow::findInScene())
        flow->handleRestartLevel();
    else
        Log::error("Pause menu: no game flow in the scene to restart the level");
}

void PauseMenu::openSettings() {
    if (!holding_)
        return;
    // A second tap does not stack another settings screen. One that is already closing does not
    // count, and `settings_` then follows the new one.
    if (SettingsScreen* shown = settings_.get(); shown && !shown->closing())
        return;
    settings_ = SettingsScreen::open(settingsScreen);
}

void PauseMenu::onDestroy() {
    release();
}

void PauseMenu::describe(ComponentBuilder<PauseMenu>& b) {
    b.name("PauseMenu")
        .field("settingsScreen", &PauseMenu::settingsScreen)
        .method("resume", &PauseMenu::resume)
        .method("restart", &PauseMenu::restart)
        .method("openSettings", &PauseMenu::openSettings);
}

} // namespace jf
