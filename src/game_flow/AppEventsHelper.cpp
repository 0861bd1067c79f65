/*
 * Funnels three level reports into one send method, which looks up the social network service on
 * each call and passes on the event name and level number.
 */
#include "game_flow/AppEventsHelper.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/services/SocialNetwork.h"

namespace jf {

void AppEventsHelper::send(const char* event, int index) {
    SocialNetwork& social = Engine::current().service<SocialNetwork>();
    // Tested at every event, so reports begin to go out as soon as the service is ready.
    if (!social.isInitialized())
        return;
    SocialNetwork::Parameters parameters = {{"Index", index}};
    social.logAppEvent(event, std::nullopt, parameters);
}

void AppEventsHelper::onLevelStarted(int index) {
    send("LevelStarted", index);
}

void AppEventsHelper::onLevelComplete(int index) {
    send("LevelComplete", index);
}

void AppEventsHelper::onLevelFailed(int index) {
    send("LevelFailed", index);
}

void AppEventsHelper::describe(ComponentBuilder<AppEventsHelper>& b) {
    b.name("AppEventsHelper");
}

} // namespace jf
