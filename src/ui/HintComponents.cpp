#include "ui/HintComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "ui/FadeOutAfterFirstTouch.h"
#include "ui/MoveHandAround.h"
#include "ui/MoveToUiCanvasObject.h"
#include "ui/ProgressManager.h"
#include "ui/SafeArea.h"

namespace jf {

void registerHintComponents() {
    registerComponent<ProgressManager>("ProgressManager")
        .method("handleLevelStarted", &ProgressManager::handleLevelStarted);
    registerComponent<FadeOutAfterFirstTouch>("FadeOutAfterFirstTouch")
        .field("delay", &FadeOutAfterFirstTouch::delay)
        .method("fadeOutAllImages", &FadeOutAfterFirstTouch::fadeOutAllImages);
    registerComponent<MoveHandAround>("MoveHandAround");
    registerComponent<MoveToUiCanvasObject>("MoveToUiCanvasObject")
        .field("uiGameObject", &MoveToUiCanvasObject::uiGameObject);
    registerComponent<SafeArea>("SafeArea");
}

} // namespace jf
