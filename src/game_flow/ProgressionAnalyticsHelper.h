#pragma once

#include "platform/core/Component.h"

namespace jf {

// Turns the game manager's level reports into the analytics layer's progression events (start,
// complete, fail) with the level number as text. Nothing is sent while running inside the editor.
class ProgressionAnalyticsHelper : public Component {
public:
    static void describe(ComponentBuilder<ProgressionAnalyticsHelper>& b);

    void onLevelStarted(int index);
    void onLevelComplete(int index);
    void onLevelFailed(int index);
};

} // namespace jf
