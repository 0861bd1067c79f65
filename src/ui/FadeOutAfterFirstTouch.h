#pragma once

#include "platform/core/Component.h"

namespace jf {

// On a tutorial hint: the player's first touch (or click, when no finger is down) fades every graphic
// of the hint out over 0.25 s, starting `delay` seconds later, and removes the hint when the fade ends.
class FadeOutAfterFirstTouch : public Component {
public:
    static void describe(ComponentBuilder<FadeOutAfterFirstTouch>& b);

    // Seconds between the first touch and the start of the fade.
    float delay = 0.0f;

    static constexpr float FADE_SECONDS = 0.25f;

    void update() override;

    bool isFadingOut() const { return fadingOut; }

private:
    void handleTouchInput();
    void handleTouch();
    void fadeOutAllImages();

    bool fadingOut = false;
};

} // namespace jf
