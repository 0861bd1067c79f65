/*
 * Measures the height between player and finish once, then draws the share still to go by pulling
 * in the bar's right edge. start() does the measuring and handleLevelStarted() attaches the bar;
 * update() waits until both have happened, so their order does not matter.
 */
#include "ui/ProgressManager.h"

#include "actors/EmojiPlayer.h"
#include "level_elements/FinishCheckpoint.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIManager.h"
#include "utils/TransformUtils.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace jf {

void ProgressManager::start() {
    EmojiPlayer* p = TransformUtils::find<EmojiPlayer>(&transform(), SEARCH_DEPTH);
    if (!p)
        throw std::runtime_error("ProgressManager on '" + gameObject().name() +
                                 "': no EmojiPlayer within two levels of the level root");
    player = p;
    FinishCheckpoint* finish = TransformUtils::find<FinishCheckpoint>(&transform(), SEARCH_DEPTH);
    if (!finish)
        throw std::runtime_error("ProgressManager on '" + gameObject().name() +
                                 "': no FinishCheckpoint within two levels of the level root");
    // Only the height is kept, so later frames do not need the finish object. The length below is
    // absolute: a player starting under the finish gets a negative share, which is clamped to 0
    // and shows a full bar.
    finishY = finish->transform().position().y;
    // Measured while the player is still frozen at its start.
    pathLength = std::fabs(p->transform().position().y - finishY);
    measured = true;
}

void ProgressManager::handleLevelStarted() {
    std::vector<UIManager*> screens;
    TransformUtils::findAllInScene<UIManager>(screens, 1);
    // Cleared first so that without any screen the old bar is not driven further. Each screen in
    // the loop overwrites the result of the one before, so a last screen without a bar leaves none
    // attached.
    progressBar.reset();
    for (UIManager* screen : screens)
        progressBar = TransformUtils::find<RectTransform>(&screen->transform(), PROGRESS_IMAGE_NAME);
    // The width is taken once, here, because update() shortens the bar itself and a width read
    // each frame would shrink with it.
    if (RectTransform* bar = progressBar.get())
        progressBarWidth = bar->width();
}

float ProgressManager::remainingFraction() const {
    EmojiPlayer* p = player.get();
    // A start at the finish height has no way to go: the bar shows full rather than dividing by zero.
    if (!p || pathLength <= 0.0f)
        return 0.0f;
    // Starting at height 50 with the finish at 10, a player at 20 has 10 / 40 = 0.25 left. The
    // clamp holds the share at 1 above the start and at 0 below the finish.
    return mathf::clamp01((p->transform().position().y - finishY) / pathLength);
}

RectTransform* ProgressManager::getProgressBar() const {
    return progressBar.get();
}

void ProgressManager::update() {
    RectTransform* bar = progressBar.get();
    if (!bar || !measured || !player)
        return;
    Vec2 offset = bar->offsetMax();
    // With 0.25 left on a bar 400 wide, the right edge moves in by 100. The y offset is written
    // back unchanged.
    offset.x = -remainingFraction() * progressBarWidth;
    bar->setOffsetMax(offset);
}

void ProgressManager::describe(ComponentBuilder<ProgressManager>& b) {
    b.name("ProgressManager").method("handleLevelStarted", &ProgressManager::handleLevelStarted);
}

} // namespace jf
