/*
 * Writes analytics calls to the EventLog under the service name "analytics". initialize opens the
 * way by setting a flag and recording the game key; progression events are recorded only after
 * that.
 */
#include "platform/services/Analytics.h"

#include "platform/core/Log.h"
#include "platform/services/EventLog.h"
#include "platform/services/ServiceSettings.h"

namespace jf {

const char* progressionStatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "Start";
    case ProgressionStatus::Complete:
        return "Complete";
    case ProgressionStatus::Fail:
        return "Fail";
    case ProgressionStatus::Undefined:
        // Undefined leaves the switch and shares the final return with numbers outside the
        // enumeration, so the result is a valid string for whatever value is cast in.
        break;
    }
    return "Undefined";
}

Analytics::Analytics(Engine& engine) : engine_(engine) {}

void Analytics::initialize() {
    // Repeated calls return here, so a run holds one Initialize event per Analytics object.
    if (initialized_)
        return;
    initialized_ = true;
    engine_.service<EventLog>().record("analytics", "Initialize",
                                       {{"gameKey", engine_.service<ServiceSettings>().analyticsGameKey}});
}

void Analytics::addProgressionEvent(ProgressionStatus status, const std::string& progression01) {
    if (!initialized_) {
        Log::warning(std::string("Analytics: progression event ") + progressionStatusName(status) + " " +
                     progression01 + " before initialisation; dropped");
        return;
    }
    // The status is stored both as text and as its number, for example "Complete" with 2.
    engine_.service<EventLog>().record("analytics", "Progression",
                                       {{"status", progressionStatusName(status)},
                                        {"statusValue", static_cast<int>(status)},
                                        {"progression01", progression01}});
}

} // namespace jf
