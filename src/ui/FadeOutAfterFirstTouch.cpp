/*
 * Polls input each update until the first touch or click, then schedules the fade and the removal
 * together. With delay 0.5 the fade starts after 0.5 s and the object is destroyed after 0.75 s.
 */
#include "ui/FadeOutAfterFirstTouch.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "ui/GraphicFade.h"

namespace jf {

void FadeOutAfterFirstTouch::update() {
    handleTouchInput();
}

void FadeOutAfterFirstTouch::handleTouchInput() {
    const Input& input = Input::current();
    if (input.touchCount() > 0 || input.getMouseButtonDown(0))
        handleTouch();
}

void FadeOutAfterFirstTouch::handleTouch() {
    // A held finger reports a touch on every update; without this guard each would schedule
    // another fade.
    if (fadingOut)
        return;
    fadingOut = true;
    // The name must match the method registered in describe.
    invoke("fadeOutAllImages", delay);
    destroy(gameObject(), delay + FADE_SECONDS);
}

void FadeOutAfterFirstTouch::fadeOutAllImages() {
    fadeGraphics(transform(), 0.0f, FADE_SECONDS);
}

void FadeOutAfterFirstTouch::describe(ComponentBuilder<FadeOutAfterFirstTouch>& b) {
    b.name("FadeOutAfterFirstTouch")
        .field("delay", &FadeOutAfterFirstTouch::delay)
        .method("fadeOutAllImages", &FadeOutAfterFirstTouch::fadeOutAllImages);
}

} // namespace jf
