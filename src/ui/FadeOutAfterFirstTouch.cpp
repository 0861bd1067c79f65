#include "ui/FadeOutAfterFirstTouch.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Graphic.h"
#include "utils/ColorUtils.h"

namespace jf {

void FadeOutAfterFirstTouch::update() {
    handleTouchInput();
}

void FadeOutAfterFirstTouch::handleTouchInput() {
    const Input& input = Input::current();
    for (int i = 0; i < input.touchCount(); ++i)
        handleTouch();
    // The mouse stands in only while no finger is on the screen.
    if (input.touchCount() == 0 && input.getMouseButtonDown(0))
        handleTouch();
}

void FadeOutAfterFirstTouch::handleTouch() {
    if (fadingOut)
        return;
    fadingOut = true;
    invoke("fadeOutAllImages", delay);
    destroy(gameObject(), delay + FADE_SECONDS);
}

void FadeOutAfterFirstTouch::fadeOutAllImages() {
    fadeAllImages(transform(), 0.0f, FADE_SECONDS);
}

void FadeOutAfterFirstTouch::fadeAllImages(Transform& from, float targetAlpha, float duration) {
    if (Graphic* g = from.gameObject().getComponent<Graphic>()) {
        auto get = [g] { return g->color(); };
        auto set = [g](Color c) { g->setColor(c); };
        if (targetAlpha < 0.0f) {
            float shown = g->alpha();
            g->setAlpha(0.0f);
            tween::fade(get, set, shown, duration, TweenTarget(*g));
        } else if (duration > 0.0f) {
            tween::fade(get, set, targetAlpha, duration, TweenTarget(*g));
        } else {
            g->setColor(ColorUtils::set(g->color()).a(targetAlpha).get());
        }
    }
    for (Transform* child : from.children())
        fadeAllImages(*child, targetAlpha, duration);
}

} // namespace jf
