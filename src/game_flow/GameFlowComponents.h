#pragma once

namespace jf {

// Registers GameManager, Level, LevelDescriptor, Loader, AppEventsHelper and ProgressionAnalyticsHelper.
// Needs the game's screens registered first (registerGameUiComponents).
void registerGameFlowComponents();

} // namespace jf
