/*
 * Passes the ease-name registration through a once flag, because registering twice throws.
 */
#include "platform/tween/TweenRegistration.h"

#include "platform/tween/Ease.h"

#include <mutex>

namespace jf {

void registerTweenComponents() {
    static std::once_flag once;
    std::call_once(once, registerEaseNames);
}

} // namespace jf
