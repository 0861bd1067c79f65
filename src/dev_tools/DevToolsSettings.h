#pragma once

#include "platform/core/Engine.h"

namespace jf {

// Developer switches of a run (set from the command line's --dev before the first scene loads).
class DevToolsSettings : public EngineService {
public:
    explicit DevToolsSettings(Engine&) {}

    // The game manager then creates its console template and listens to it.
    bool consoleEnabled = false;
};

} // namespace jf
