#pragma once

#include "platform/core/Engine.h"

#include <string>
#include <vector>

namespace jf {

// Engine screenshots of whole frames: a request made during a frame saves that frame, once drawn,
// as <dataDir>/<name>.png. A request turns screen drawing on for the frame (a headless run draws
// only the frames someone captures), and the capture runs in Phase::Render after the drawing. A
// capture that fails is logged as an error; the game goes on.
class EngineScreenshot : public EngineService {
public:
    explicit EngineScreenshot(Engine& engine);

    // The service of the running engine (created on first use).
    static EngineScreenshot& current();

    void request(const std::string& name);
    const std::vector<std::string>& pending() const { return pending_; }

    // Runs after the render system has drawn the frame (its order is above the drawing's 100).
    static constexpr int CAPTURE_ORDER = 1000;

private:
    void captureRequested();

    std::vector<std::string> pending_;
    bool drawingBefore_ = true;
};

// The screen as it is now as <dataDir>/<name>.png. Throws std::runtime_error when there is no
// display to read back, the picture is empty or the file cannot be written.
void captureEngineScreenshot(const std::string& name);

} // namespace jf
