#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/math/Color.h"

namespace jf {

class GameManager;
class Transform;
class UiImage;

// A screen of the game (start, gameplay, complete, end). When it starts, its "Background" image takes
// `backgroundColor` and fades in with every other graphic over 0.5 s; hideAndDestroy fades everything
// out over 0.5 s and removes the screen one second after the call. The advance and reset handlers,
// bound to buttons in the screen's template, act once per screen.
class UIManager : public Component {
public:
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

    // Fades one subtree: a negative targetAlpha fades every graphic in from 0 to the alpha it had,
    // otherwise to targetAlpha over `delay` seconds (at once when `delay` <= 0).
    void fadeAllImages(Transform& from, float targetAlpha, float delay);
    void fadeInAllImages(float delay);
    void fadeOutAllImages(float delay);
    Routine destroyWithDelay(float delay);

private:
    friend void registerGameUiComponents();

    GameManager* gameManager() const;

    Ref<GameManager> gameManager_;
    bool inputEnabled_ = true;
    Ref<UiImage> bg_;
};

} // namespace jf
