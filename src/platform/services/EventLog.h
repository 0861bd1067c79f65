#pragma once

#include "platform/core/Engine.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace jf {

// One event as both services record it.
struct ServiceEvent {
    double time = 0.0;   // game seconds
    std::string service; // "social" or "analytics"
    std::string event;
    nlohmann::json fields = nlohmann::json::object();
};

// Where the SDK stand-ins send their events: one JSON line each in <data dir>/analytics.jsonl
//   {"time":0.35,"service":"social","event":"LevelStarted","fields":{"Index":1}}
// and one log line ("social LevelStarted {"Index":1}"). The events of this run are also kept in
// memory for tools and tests. The file stays one JSON object a line: a torn last line (a crash,
// a full disk) is ended before the next event. A failed write is reported once until a write
// succeeds again; the game goes on.
class EventLog : public EngineService {
public:
    explicit EventLog(Engine& engine);

    void record(const std::string& service, const std::string& event, nlohmann::json fields);

    const std::vector<ServiceEvent>& events() const { return events_; }
    // Events of this run with this service and name, in order.
    std::vector<ServiceEvent> find(const std::string& service, const std::string& event) const;
    std::filesystem::path file() const;

private:
    Engine& engine_;
    std::vector<ServiceEvent> events_;
    bool writeFailureReported_ = false;
};

} // namespace jf
