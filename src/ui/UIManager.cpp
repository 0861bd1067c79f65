/*
 * Handles a screen's life from fade-in to removal and passes its button clicks to the ScreenFlow
 * found in the scene. The start hook fills bg_ and gameManager_, which the fades and click
 * handlers use later. A subclass that replaces the hook without calling this one leaves both
 * empty: fading out then skips the background material, and a click throws.
 */
#include "ui/UIManager.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/tween/TweenMaterial.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/UiImage.h"
#include "ui/GraphicFade.h"
#include "ui/ScreenBackdrop.h"
#include "ui/ScreenFlow.h"
#include "utils/TransformUtils.h"

#include <stdexcept>

namespace jf {

namespace {

constexpr float SCREEN_FADE_SECONDS = 0.5f;
// Longer than the fade, so the screen is fully faded before its object is destroyed.
constexpr float SCREEN_REMOVE_SECONDS = 1.0f;

} // namespace

void UIManager::onScreenStart() {
    bg_ = TransformUtils::find<UiImage>(&transform(), "Background");
    if (UiImage* bg = bg_.get()) {
        // Every screen's backdrop paints the bars around the play view as well as the view.
        if (!bg->getComponent<ScreenBackdrop>())
            bg->gameObject().addComponent<ScreenBackdrop>();
        Material& material = bg->ownMaterial();
        // The field serves as both ends of the fade: alpha 0 for the starting colour, then 1 for
        // the target. It therefore stays opaque afterwards, whatever alpha it was given.
        backgroundColor.a = 0.0f;
        material.setColor("_Color", backgroundColor);
        material.setColor("_Color2", backgroundColor);
        backgroundColor.a = 1.0f;
        tween::color(material, "_Color", backgroundColor, SCREEN_FADE_SECONDS);
    }
    gameManager_ = ScreenFlow::findInScene();
    fadeInAllImages(SCREEN_FADE_SECONDS);
}

void UIManager::fadeInAllImages(float seconds) {
    // The -1 asks for each graphic's own alpha as the target, where fadeOutAllImages passes a real
    // 0.
    fadeGraphics(transform(), -1.0f, seconds);
}

void UIManager::fadeOutAllImages(float seconds) {
    if (UiImage* bg = bg_.get()) {
        // Fades towards a copy, so backgroundColor itself keeps its alpha.
        Color end = backgroundColor;
        end.a = 0.0f;
        tween::color(bg->ownMaterial(), "_Color", end, seconds);
    }
    fadeGraphics(transform(), 0.0f, seconds);
}

void UIManager::hideAndDestroy() {
    fadeOutAllImages(SCREEN_FADE_SECONDS);
    // The routine is started by name, so this text must match the one registered in describe.
    startRoutine("DestroyWithDelay", SCREEN_REMOVE_SECONDS);
}

Routine UIManager::destroyWithDelay(float delay) {
    co_await WaitForSeconds{delay};
    destroy(gameObject());
}

// Checked at each use rather than at start, so a screen without a game manager can still show and
// fade.
ScreenFlow* UIManager::gameManager() const {
    ScreenFlow* gm = gameManager_.get();
    if (!gm)
        throw std::logic_error("Screen '" + gameObject().name() +
                               "' has no game manager (not started, or none in the scene)");
    return gm;
}

// Shares inputEnabled_ with the reset handler: whichever click succeeds first blocks both. The
// flag drops only after the call returns, so an exception leaves input enabled.
void UIManager::handleAdvanceLevelClick() {
    if (!inputEnabled_)
        return;
    gameManager()->handleAdvanceLevel();
    inputEnabled_ = false;
}

void UIManager::handleResetGameClick() {
    if (!inputEnabled_)
        return;
    gameManager()->handleResetGame();
    inputEnabled_ = false;
}

void UIManager::describe(ComponentBuilder<UIManager>& b) {
    b.name("UIManager")
        .field("backgroundColor", &UIManager::backgroundColor)
        .method("hideAndDestroy", &UIManager::hideAndDestroy)
        .method("handleAdvanceLevelClick", &UIManager::handleAdvanceLevelClick)
        .method("handleResetGameClick", &UIManager::handleResetGameClick)
        .routine("DestroyWithDelay", &UIManager::destroyWithDelay);
}

} // namespace jf
