#pragma once

#include "platform/core/Engine.h"

#include <string>

namespace jf {

// The analytics SDK's progression statuses, with its own numbers.
enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

const char* progressionStatusName(ProgressionStatus status);

// Stand-in for the analytics SDK: initialisation and progression events, written to the EventLog
// ("analytics"). Events sent before initialisation are dropped with a warning, as the SDK does.
class Analytics : public EngineService {
public:
    explicit Analytics(Engine& engine);

    void initialize();
    bool isInitialized() const { return initialized_; }
    // One progression event with a single progression level (for example the level number "4").
    void addProgressionEvent(ProgressionStatus status, const std::string& progression01);

private:
    Engine& engine_;
    bool initialized_ = false;
};

} // namespace jf
