#include "ui/GameUiComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "ui/UILoadingBar.h"
#include "ui/UIManager.h"
#include "ui/UITransition.h"

namespace jf {

void registerGameUiComponents() {
    registerComponent<UIManager>("UIManager")
        .field("backgroundColor", &UIManager::backgroundColor)
        .method("hideAndDestroy", &UIManager::hideAndDestroy)
        .method("handleAdvanceLevelClick", &UIManager::handleAdvanceLevelClick)
        .method("handleResetGameClick", &UIManager::handleResetGameClick)
        .routine("DestroyWithDelay", &UIManager::destroyWithDelay);
    registerComponent<UILoadingBar>("UILoadingBar").inherits<UIManager>();
    registerComponent<UITransition>("UITransition");
}

} // namespace jf
