#pragma once

#include "platform/core/Object.h"
#include "ui/UIManager.h"

namespace jf {

class RectTransform;

// A screen that fills the bar named "LevelProgressBar" from a tenth to full over
// 0.9 x loadingDuration seconds, then hides and removes itself like any screen.
class UILoadingBar : public UIManager {
public:
    static void describe(ComponentBuilder<UILoadingBar>& b);

    void update() override;

    float progress() const { return progress_; }
    bool finished() const { return finished_; }

protected:
    void onScreenStart() override;

private:
    static constexpr const char* PROGRESS_IMAGE_NAME = "LevelProgressBar";

    Ref<RectTransform> progressBar_;
    float progressBarWidth_ = 0.0f; // canvas units
    bool finished_ = false;
    float progress_ = 0.1f;
    float loadingDuration_ = 2.0f; // seconds for a progress of 1.0
};

} // namespace jf
