/*
 * Registers the screens, the buttons that go with them and the other game UI components by name
 * with the template loader. The once flag makes repeated calls harmless, and a concurrent caller
 * returns only after registration is complete.
 */
#include "ui/GameUiComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "ui/LevelMapScreen.h"
#include "ui/PauseMenu.h"
#include "ui/PlayerMarker.h"
#include "ui/RunSummary.h"
#include "ui/ScreenBackdrop.h"
#include "ui/SettingsScreen.h"
#include "ui/UILoadingBar.h"
#include "ui/UIManager.h"
#include "ui/UITransition.h"

#include <mutex>

namespace jf {

void registerGameUiComponents() {
    static std::once_flag once;
    std::call_once(once, registerTypes<UIManager, UILoadingBar, UITransition, PauseMenu, SettingsScreen, SettingsButton,
                                       PlayerMarker, ScreenBackdrop, LevelMapScreen, LevelMapButton, RunSummary>);
}

} // namespace jf
