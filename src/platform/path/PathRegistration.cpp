/*
 * Runs the path type registration under call_once, so concurrent callers wait until it is done.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/path/PathComponent.h"

#include <mutex>

namespace jf {

void registerPathComponents() {
    static std::once_flag once;
    std::call_once(once, registerTypes<PathComponent>);
}

} // namespace jf
