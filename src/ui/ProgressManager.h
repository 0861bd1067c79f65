#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace jf {

class EmojiPlayer;
class RectTransform;

// On the level root: drives the gameplay screen's "LevelProgressBar" from the player's height. The
// bar fills from empty at the player's starting height to full at the finish's height; a player that
// starts at or below the finish sees it full from the first frame of play.
class ProgressManager : public Component {
public:
    static void describe(ComponentBuilder<ProgressManager>& b);

    // Name of the bar object inside a screen.
    static constexpr const char* PROGRESS_IMAGE_NAME = "LevelProgressBar";
    // How far below the level root the player and the finish are looked for.
    static constexpr int SEARCH_DEPTH = 2;

    void start() override;
    void update() override;

    // Attaches the bar of the last screen in root order (the gameplay screen just created).
    void handleLevelStarted();

    // Share of the way still to go, 1 at the start height and 0 at the finish (0 when the start
    // is the finish height).
    float remainingFraction() const;
    float getPathLength() const { return pathLength; }
    float getFinishY() const { return finishY; }
    RectTransform* getProgressBar() const;

private:
    Ref<RectTransform> progressBar;
    Ref<EmojiPlayer> player;
    float finishY = 0.0f;
    float pathLength = 0.0f;
    float progressBarWidth = 0.0f;
    bool measured = false;
};

} // namespace jf
