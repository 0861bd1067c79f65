/*
 * Drives a timed loading bar whose progress comes from elapsed time alone, not from any loading
 * work. The start hook replaces UIManager's, so it must find the bar and measure its width before
 * update moves its right edge.
 */
#include "ui/UILoadingBar.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "utils/TransformUtils.h"

#include <stdexcept>

namespace jf {

void UILoadingBar::onScreenStart() {
    progressBar_ = TransformUtils::find<RectTransform>(&transform(), PROGRESS_IMAGE_NAME);
    if (!progressBar_)
        throw std::runtime_error("Loading bar '" + gameObject().name() + "' has no rectangle named " +
                                 PROGRESS_IMAGE_NAME);
    // Measured once at full size; measuring later would read the already shortened bar.
    progressBarWidth_ = progressBar_->width();
}

void UILoadingBar::update() {
    if (finished_)
        return;
    progress_ += Time::deltaTime() / loadingDuration_;
    // finished_ stops later updates, so hideAndDestroy runs once. This frame still goes on to draw
    // the full bar.
    if (progress_ > 1.0f) {
        finished_ = true;
        progress_ = 1.0f;
        hideAndDestroy();
    }
    RectTransform* bar = progressBar_.get();
    if (!bar)
        return;
    Vec2 offset = bar->offsetMax();
    // Pulls the right edge in by the missing share: a width of 400 at progress 0.1 gives -360, and
    // full progress gives 0.
    bar->setOffsetMax({-progressBarWidth_ * (1.0f - progress_), offset.y});
}

void UILoadingBar::describe(ComponentBuilder<UILoadingBar>& b) {
    b.name("UILoadingBar").inherits<UIManager>();
}

} // namespace jf
