/*
 * Registers the UI component types through std::call_once, so that repeated or simultaneous calls
 * register them a single time; the audio registration comes first and is called on every pass.
 */
#include "platform/ui/UiComponents.h"

#include "platform/audio/AudioComponents.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <mutex>

namespace jf {

void registerUiComponents() {
    registerAudioComponents(); // buttons play their "Click" SoundCue
    static std::once_flag once;
    std::call_once(once, registerTypes<RectTransform, Canvas, Graphic, UiImage, Text, Selectable, Button, InputField>);
}

} // namespace jf
