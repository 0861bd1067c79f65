#pragma once

#include "platform/core/Engine.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace jf {

// Stand-in for the social network's SDK: initialisation, app activation reports and app events.
// Initialisation completes asynchronously on the main thread, ServiceSettings::socialInitDelaySeconds
// of game time after the first request; every completion callback asked for until then runs once,
// in request order. Activation and app events are written to the EventLog ("social").
class SocialNetwork : public EngineService {
public:
    using InitCallback = std::function<void()>;
    // Parameter name -> value (an integer, a number or a text).
    using Parameters = nlohmann::json;

    explicit SocialNetwork(Engine& engine);

    bool isInitialized() const { return initialized_; }
    bool isInitializing() const { return pending_; }
    // Asks for initialisation; `onInitComplete` runs when it completes (at once if it already has).
    void init(InitCallback onInitComplete = {});
    // Reports that the app was opened or returned to the foreground.
    void activateApp();
    // An app event; `valueToSum` none means no value. Before initialisation the event is dropped
    // with a warning, as the real SDK does.
    void logAppEvent(const std::string& name, std::optional<float> valueToSum, const Parameters& parameters);

private:
    void completeInit();

    Engine& engine_;
    bool initialized_ = false;
    bool pending_ = false;
    std::vector<InitCallback> callbacks_;
};

} // namespace jf
