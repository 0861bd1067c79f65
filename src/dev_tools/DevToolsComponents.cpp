/*
 * Hands the four tool types to registerTypes under std::call_once, so a thread calling at the same
 * moment waits until the first registration is done.
 */
#include "dev_tools/DevToolsComponents.h"

#include "dev_tools/DebugConsole.h"
#include "dev_tools/ParticleAnalyzer.h"
#include "dev_tools/PhysicsOverlay.h"
#include "dev_tools/ScreenshotRecorder.h"
#include "platform/content/ComponentRegistry.h"

#include <mutex>

namespace jf {

void registerDevToolsComponents() {
    static std::once_flag once;
    std::call_once(once, registerTypes<DebugConsole, ScreenshotRecorder, ParticleAnalyzer, PhysicsOverlay>);
}

} // namespace jf
