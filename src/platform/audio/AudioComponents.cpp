/*
 * Registers both audio component types behind a static once flag, so concurrent callers wait until
 * registration has finished.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/audio/MusicLoop.h"
#include "platform/audio/SoundCue.h"
#include "platform/content/ComponentRegistry.h"

#include <mutex>

namespace jf {

void registerAudioComponents() {
    static std::once_flag once;
    std::call_once(once, registerTypes<SoundCue, MusicLoop>);
}

} // namespace jf
