/*
 * Runs the settings screen and the button that opens it. On awake the screen wires each toggle to
 * its setting and draws it; a tap then flips the stored value in GameSettings and redraws from
 * there, so the screen keeps no copy of the switches. Closing sets a flag before destroying the
 * object, and SettingsButton reads that flag to decide whether a new screen may open.
 */
#include "ui/SettingsScreen.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h" // Selectable.h needs the complete type
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ScreenParts.h"
#include "utils/TransformUtils.h"

namespace jf {

namespace {

constexpr std::array<Setting, 3> SETTINGS = {Setting::Sound, Setting::Music, Setting::Vibration};

// Both the wiring in awake and the lookup in show use these names, so they must match the
// template's objects. The last return covers a value outside the enumerators.
const char* toggleName(Setting setting) {
    switch (setting) {
    case Setting::Sound:
        return "SoundToggle";
    case Setting::Music:
        return "MusicToggle";
    case Setting::Vibration:
        return "VibrationToggle";
    }
    return "SoundToggle";
}

// Reference pixels the knob and the state text sit off the toggle's centre.
constexpr float KNOB_OFFSET = 65.0f;
// The text sits on the side the knob leaves free: on puts the knob at +65 and the text at -58, off
// mirrors both.
constexpr float STATE_OFFSET = 58.0f;

} // namespace

SettingsScreen* SettingsScreen::open(const Prefab& prefab) {
    return screens::open<SettingsScreen>(prefab, "settings screen", "Settings", "SettingsScreen");
}

void SettingsScreen::awake() {
    Engine::current().keepRunningWhilePaused(gameObject());
    // A missing toggle logs its error and is skipped, while the others still get wired. The
    // setting is captured by value because the handler outlives this loop.
    for (Setting setting : SETTINGS)
        if (screens::onClick(*this, toggleName(setting), "Settings screen",
                             [setting](SettingsScreen& s) { s.toggle(setting); }))
            show(setting);
    screens::onClick(*this, "DoneButton", "Settings screen", [](SettingsScreen& s) { s.close(); });
}

void SettingsScreen::update() {
    if (Input::current().getKeyDown("escape"))
        close();
}

// Ignored once closing, so a late tap can't change a stored setting.
void SettingsScreen::toggle(Setting setting) {
    if (closing_)
        return;
    GameSettings::set(setting, !GameSettings::isOn(setting));
    show(setting);
}

// Track, knob and text are each optional: a part the template lacks is passed over and the rest
// still updates.
void SettingsScreen::show(Setting setting) {
    Button* button = TransformUtils::find<Button>(&transform(), toggleName(setting));
    if (!button)
        return;
    const bool on = GameSettings::isOn(setting);
    if (Graphic* track = button->getComponent<Graphic>())
        track->setColor(on ? onColor : offColor);
    if (auto* knob = TransformUtils::find<RectTransform>(&button->transform(), "Knob"))
        knob->setAnchoredPosition({on ? KNOB_OFFSET : -KNOB_OFFSET, 0.0f});
    if (Text* state = TransformUtils::find<Text>(&button->transform(), "State")) {
        state->setText(on ? "ON" : "OFF");
        if (auto* place = state->getComponent<RectTransform>())
            place->setAnchoredPosition({on ? -STATE_OFFSET : STATE_OFFSET, 0.0f});
    }
}

// The done button and the escape key both end here; the flag makes a second call do nothing.
void SettingsScreen::close() {
    if (closing_)
        return;
    closing_ = true;
    destroy(gameObject());
}

void SettingsScreen::describe(ComponentBuilder<SettingsScreen>& b) {
    b.name("SettingsScreen")
        .field("onColor", &SettingsScreen::onColor)
        .field("offColor", &SettingsScreen::offColor)
        .method("close", &SettingsScreen::close);
}

void SettingsButton::awake() {
    screens::onOwnClick(*this, "SettingsButton", [](SettingsButton& b) { b.openSettings(); });
}

// A screen that is already closing doesn't count as shown, so a tap at that moment opens a new
// one. When opening fails, open_ holds nothing and the next tap tries again.
void SettingsButton::openSettings() {
    if (SettingsScreen* shown = open_.get(); shown && !shown->closing())
        return;
    open_ = SettingsScreen::open(settingsScreen);
}

void SettingsButton::describe(ComponentBuilder<SettingsButton>& b) {
    b.name("SettingsButton")
        .field("settingsScreen", &SettingsButton::settingsScreen)
        .method("openSettings", &SettingsButton::openSettings);
}

} // namespace jf
