#pragma once

#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "ui/GameSettings.h"

#include <array>

namespace jf {

class Button;

// The settings screen: a big on/off toggle each for sound, music and vibration, and a done button.
// A tap on a toggle stores the switch and applies it at once (GameSettings). It works over the start
// screen and over the pause menu alike: its tree keeps running while the simulation is paused. The
// done button, or the back key (escape), closes it.
// The template's objects, found by name: "SoundToggle", "MusicToggle", "VibrationToggle" (buttons
// with a "Knob" image and a "State" text), "DoneButton".
class SettingsScreen : public Component {
public:
    static void describe(ComponentBuilder<SettingsScreen>& b);

    // Colours of a toggle's track.
    Color onColor{0.298f, 0.851f, 0.392f, 1.0f};
    Color offColor{0.0f, 0.0f, 0.0f, 0.25f};

    // Puts a settings screen from `prefab` on show; none (and an error line) when the template has
    // no SettingsScreen.
    static SettingsScreen* open(const Prefab& prefab);

    void awake() override;
    void update() override;

    // Flips one switch as a tap on its toggle does.
    void toggle(Setting setting);
    void close();
    bool closing() const { return closing_; }

private:
    void show(Setting setting);

    bool closing_ = false;
};

// Opens the settings screen when the button on the same object is tapped (the start screen's gear).
class SettingsButton : public Component {
public:
    static void describe(ComponentBuilder<SettingsButton>& b);

    Prefab settingsScreen;

    void awake() override;
    // Opens the screen, unless one it opened is still on show.
    void openSettings();

private:
    Ref<SettingsScreen> open_;
};

} // namespace jf
