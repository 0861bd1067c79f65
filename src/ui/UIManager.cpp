#include "ui/UIManager.h"

#include "game_flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/tween/TweenMaterial.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiImage.h"
#include "utils/ColorUtils.h"
#include "utils/TransformUtils.h"

#include <stdexcept>

namespace jf {

namespace {

constexpr float SCREEN_FADE_SECONDS = 0.5f;
constexpr float SCREEN_REMOVE_SECONDS = 1.0f;

} // namespace

void UIManager::onScreenStart() {
    bg_ = TransformUtils::find<UiImage>(&transform(), "Background");
    if (UiImage* bg = bg_.get()) {
        Material& material = bg->ownMaterial();
        backgroundColor.a = 0.0f;
        material.setColor("_Color", backgroundColor);
        material.setColor("_Color2", backgroundColor);
        backgroundColor.a = 1.0f;
        tween::color(material, "_Color", backgroundColor, SCREEN_FADE_SECONDS);
    }
    gameManager_ = GameManager::findInScene();
    fadeAllImages(transform(), -1.0f, SCREEN_FADE_SECONDS);
}

void UIManager::fadeAllImages(Transform& from, float targetAlpha, float delay) {
    if (Graphic* g = from.gameObject().getComponent<Graphic>()) {
        auto get = [g] { return g->color(); };
        auto set = [g](Color c) { g->setColor(c); };
        if (targetAlpha < 0.0f) {
            float shown = g->alpha();
            g->setAlpha(0.0f);
            tween::fade(get, set, shown, delay, TweenTarget(*g));
        } else if (delay > 0.0f) {
            tween::fade(get, set, targetAlpha, delay, TweenTarget(*g));
        } else {
            g->setColor(ColorUtils::set(g->color()).a(targetAlpha).get());
        }
    }
    for (Transform* child : from.children())
        fadeAllImages(*child, targetAlpha, delay);
}

void UIManager::fadeInAllImages(float delay) {
    fadeAllImages(transform(), -1.0f, delay);
}

void UIManager::fadeOutAllImages(float delay) {
    if (UiImage* bg = bg_.get()) {
        Color end = backgroundColor;
        end.a = 0.0f;
        tween::color(bg->ownMaterial(), "_Color", end, delay);
    }
    fadeAllImages(transform(), 0.0f, delay);
}

void UIManager::hideAndDestroy() {
    fadeOutAllImages(SCREEN_FADE_SECONDS);
    startRoutine("DestroyWithDelay", SCREEN_REMOVE_SECONDS);
}

Routine UIManager::destroyWithDelay(float delay) {
    co_await WaitForSeconds{delay};
    destroy(gameObject());
}

GameManager* UIManager::gameManager() const {
    GameManager* gm = gameManager_.get();
    if (!gm)
        throw std::logic_error("Screen '" + gameObject().name() +
                               "' has no game manager (not started, or none in the scene)");
    return gm;
}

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

} // namespace jf
