#pragma once

#include "platform/core/Component.h"

namespace jf {

// Turns the game manager's level reports into the social network's app events "LevelStarted",
// "LevelComplete" and "LevelFailed" with the integer parameter "Index". Before the social network
// is initialised the event is lost, not queued.
class AppEventsHelper : public Component {
public:
    static void describe(ComponentBuilder<AppEventsHelper>& b);

    void onLevelStarted(int index);
    void onLevelComplete(int index);
    void onLevelFailed(int index);

private:
    void send(const char* event, int index);
};

} // namespace jf
