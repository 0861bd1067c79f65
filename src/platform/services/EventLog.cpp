#include "platform/services/EventLog.h"

#include "platform/core/Log.h"
#include "platform/services/ServiceSettings.h"

#include <fstream>

namespace jf {

EventLog::EventLog(Engine& engine) : engine_(engine) {}

std::filesystem::path EventLog::file() const {
    return engine_.config().dataDir / engine_.service<ServiceSettings>().eventFileName;
}

void EventLog::record(const std::string& service, const std::string& event, nlohmann::json fields) {
    if (!fields.is_object())
        fields = nlohmann::json::object();
    ServiceEvent e{engine_.time().time, service, event, std::move(fields)};

    nlohmann::json line = {{"time", e.time}, {"service", e.service}, {"event", e.event}, {"fields", e.fields}};
    std::ofstream out(file(), std::ios::app);
    out << line.dump() << '\n';
    out.flush();
    if (!out && !writeFailureReported_) {
        writeFailureReported_ = true;
        Log::error("Cannot write service events to " + file().string() + "; they are only logged from now on");
    }
    Log::info(e.service + " " + e.event + " " + e.fields.dump());
    events_.push_back(std::move(e));
}

std::vector<ServiceEvent> EventLog::find(const std::string& service, const std::string& event) const {
    std::vector<ServiceEvent> out;
    for (const ServiceEvent& e : events_)
        if (e.service == service && e.event == event)
            out.push_back(e);
    return out;
}

} // namespace jf
