#pragma once

#include "platform/content/Template.h"
#include "platform/core/Component.h"

namespace jf {

class SettingsScreen;

// The pause menu over the gameplay screen. While it is on show the simulation and the sounds hold
// (PauseReason::Player); its own tree keeps running, so its buttons work. Resume (or the back key)
// lets the game go on exactly where it stopped; restart asks the game flow for a fresh level;
// settings opens the settings screen over it. Removing the menu in any way releases the pause.
// The template's buttons, found by name: "ResumeButton", "RestartButton", "SettingsButton".
class PauseMenu : public Component {
public:
    static void describe(ComponentBuilder<PauseMenu>& b);

    Prefab settingsScreen;

    void awake() override;
    void update() override;
    void onDestroy() override;

    void resume();
    void restart();
    void openSettings();
    // Whether the menu is still on show (not resumed nor restarted).
    bool open() const { return holding_; }
    SettingsScreen* settings() const { return settings_.get(); }

private:
    // Lets the simulation go, and the sounds unless another pause still holds.
    void release();
    // Releases the pause, closes the settings screen over the menu and removes the menu; false when
    // the menu was already closed.
    bool close();

    bool holding_ = false;
    Ref<SettingsScreen> settings_;
};

} // namespace jf
