/*
 * Registers both demo component types once per process, even when called repeatedly or from
 * several threads.
 */
#include "demo/DemoComponents.h"

#include "demo/FakeEmoji.h"
#include "demo/FakeGame.h"
#include "platform/content/ComponentRegistry.h"

#include <mutex>

namespace jf {

void registerDemoComponents() {
    static std::once_flag once;
    std::call_once(once, registerTypes<FakeEmoji, FakeGame>);
}

} // namespace jf
