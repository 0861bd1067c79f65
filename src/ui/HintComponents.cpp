/*
 * Registers the hint and play-time helper components with the template loader, once per process
 * however often it is called. Templates can name these types only afterwards.
 */
#include "ui/HintComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "ui/FadeOutAfterFirstTouch.h"
#include "ui/MoveHandAround.h"
#include "ui/MoveToUiCanvasObject.h"
#include "ui/ProgressManager.h"
#include "ui/SafeArea.h"

#include <mutex>

namespace jf {

void registerHintComponents() {
    static std::once_flag once;
    std::call_once(
        once, registerTypes<ProgressManager, FadeOutAfterFirstTouch, MoveHandAround, MoveToUiCanvasObject, SafeArea>);
}

} // namespace jf
