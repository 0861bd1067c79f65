/*
 * Turns initialisation, activation and app events into "social" records in the EventLog. The first
 * init call starts a single delayed completion on the engine's scheduler, and completeInit then
 * flips the state and runs the callbacks queued meanwhile. Activation and app events depend on
 * that state: before completion they are dropped with a warning, not queued for later.
 */
#include "platform/services/SocialNetwork.h"

#include "platform/core/Log.h"
#include "platform/services/EventLog.h"
#include "platform/services/ServiceSettings.h"

#include <cmath>

namespace jf {

SocialNetwork::SocialNetwork(Engine& engine) : engine_(engine) {}

void SocialNetwork::init(InitCallback onInitComplete) {
    if (initialized_) {
        if (onInitComplete)
            onInitComplete();
        return;
    }
    // Queued before the pending check, so a request made while another is under way still gets its
    // callback, without a second record or timer.
    if (onInitComplete)
        callbacks_.push_back(std::move(onInitComplete));
    if (pending_)
        return;
    pending_ = true;
    const ServiceSettings& settings = engine_.service<ServiceSettings>();
    engine_.service<EventLog>().record("social", "Initialize", {{"appId", settings.socialAppId}});
    // Not owned by any component: the request outlives the boot scene, like the SDK's own.
    engine_.scheduler().invoke(
        nullptr, [this] { completeInit(); }, settings.socialInitDelaySeconds, "social network initialisation");
}

void SocialNetwork::completeInit() {
    // The state changes before the callbacks run, so a callback can already report events, and an
    // init call inside it is answered at once.
    pending_ = false;
    initialized_ = true;
    engine_.service<EventLog>().record("social", "Initialized", nlohmann::json::object());
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (auto& cb : callbacks) {
        // A std::exception from one callback is logged and the remaining callbacks still run.
        try {
            cb();
        } catch (const std::exception& e) {
            Log::error(std::string("Social network initialisation callback failed: ") + e.what());
        }
    }
}

void SocialNetwork::activateApp() {
    if (!initialized_) {
        Log::warning("Social network: activateApp before initialisation; dropped");
        return;
    }
    engine_.service<EventLog>().record("social", "ActivateApp", nlohmann::json::object());
}

void SocialNetwork::logAppEvent(const std::string& name, std::optional<float> valueToSum,
                                const Parameters& parameters) {
    if (!initialized_) {
        Log::warning("Social network: app event " + name + " before initialisation; dropped");
        return;
    }
    // Parameters that are not an object, null included, become an empty object, because the keyed
    // write below needs one.
    nlohmann::json fields = parameters.is_object() ? parameters : nlohmann::json::object();
    if (valueToSum && std::isfinite(*valueToSum))
        fields["_valueToSum"] = *valueToSum;
    else if (valueToSum)
        Log::warning("Social network: app event " + name + " has a value to sum that is not a number; sent without it");
    engine_.service<EventLog>().record("social", name, std::move(fields));
}

} // namespace jf
