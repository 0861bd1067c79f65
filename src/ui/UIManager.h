#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/math/Color.h"

namespace jf {

class ScreenFlow;
class UiImage;

// A screen of the game (start, gameplay, complete, end). When it starts, its "Background" image (made
// a ScreenBackdrop, so it also paints the bars around the play view) takes `backgroundColor` and fades in with every
// other graphic over 0.5 s; hideAndDestroy fades everything out over 0.5 s and removes the screen one second after the
// call. The advance and reset handlers, bound to buttons in the screen's template, act once per screen.
class UIManager : public Component {
public:
    static void describe(ComponentBuilder<UIManager>& b);

    // Editor colour of the "Background" image; the game manager overwrites it for the start screen
    // before the screen starts.
    Color backgroundColor{1, 1, 1, 1};

    void start() override { onScreenStart(); }

    void hideAndDestroy();
    void handleAdvanceLevelClick();
    void handleResetGameClick();

    bool inputEnabled() const { return inputEnabled_; }

protected:
    // The start hook; the loading bar replaces it.
    virtual void onScreenStart();

    // Every graphic of the screen fades in from 0 to its alpha, or out to 0, over `seconds`.
    void fadeInAllImages(float seconds);
    void fadeOutAllImages(float seconds);
    Routine destroyWithDelay(float delay);

private:
    ScreenFlow* gameManager() const;

    Ref<ScreenFlow> gameManager_;
    bool inputEnabled_ = true;
    Ref<UiImage> bg_;
};

} // namespace jf
