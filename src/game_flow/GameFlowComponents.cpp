/*
 * Registers the six game flow component types together; the once flag lets the function be called
 * repeatedly, with later calls doing nothing after a first success.
 */
#include "game_flow/GameFlowComponents.h"

#include "game_flow/AppEventsHelper.h"
#include "game_flow/GameManager.h"
#include "game_flow/Level.h"
#include "game_flow/LevelDescriptor.h"
#include "game_flow/Loader.h"
#include "game_flow/ProgressionAnalyticsHelper.h"
#include "platform/content/ComponentRegistry.h"

#include <mutex>

namespace jf {

void registerGameFlowComponents() {
    static std::once_flag once;
    std::call_once(
        once, registerTypes<GameManager, LevelDescriptor, Level, Loader, AppEventsHelper, ProgressionAnalyticsHelper>);
}

} // namespace jf
