#pragma once

#include "platform/core/Component.h"
#include "platform/input/Input.h"
#include "platform/math/Vec2.h"

namespace jf {

class Transform;

// On a tutorial hint: the player's first touch (or click, when no finger is down) fades every graphic
// of the hint out over 0.25 s, starting `delay` seconds later, and removes the hint when the fade ends.
class FadeOutAfterFirstTouch : public Component {
public:
    // Seconds between the first touch and the start of the fade.
    float delay = 0.0f;

    static constexpr float FADE_SECONDS = 0.25f;

    void update() override;

    bool isFadingOut() const { return fadingOut; }

private:
    friend void registerHintComponents();

    void handleTouchInput();
    void handleTouch();
    void fadeOutAllImages();
    // The screen fade's rules: a negative targetAlpha fades in from 0 to the alpha each graphic had;
    // otherwise to targetAlpha over `duration` seconds, or at once when `duration` <= 0.
    static void fadeAllImages(Transform& from, float targetAlpha, float duration);

    bool fadingOut = false;
};

} // namespace jf
