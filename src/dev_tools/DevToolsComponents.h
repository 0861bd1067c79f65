#pragma once

namespace jf {

// Registers the developer tools: DebugConsole, ScreenshotRecorder and ParticleAnalyzer. Runs once per
// process; later calls do nothing.
void registerDevToolsComponents();

} // namespace jf
