#pragma once

#include "platform/core/Engine.h"

#include <string>

namespace jf {

// Configuration of the two SDK stand-ins. The application fills it in before the boot scene runs
// (engine.service<ServiceSettings>()); nothing here is a constant of the code.
class ServiceSettings : public EngineService {
public:
    explicit ServiceSettings(Engine&) {}

    // Identifiers the social network knows the app by.
    std::string socialAppId;
    std::string socialClientToken;
    // Keys of the analytics account; the secret is never written to the event file or the log.
    std::string analyticsGameKey;
    std::string analyticsSecretKey;
    // Game seconds between asking the social network to initialise and its completion callback.
    float socialInitDelaySeconds = 0.2f;
    // True while the game runs inside the content editor: progression events are then not sent.
    bool runningInEditor = false;
    // File name, inside the data folder, that both services append their events to.
    std::string eventFileName = "analytics.jsonl";
};

} // namespace jf
