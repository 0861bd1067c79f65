/*
 * Adds the developer console to the component registry under the type name "DebugConsole".
 */
#include "dev_tools/DebugConsoleComponents.h"

#include "dev_tools/DebugConsole.h"
#include "platform/content/ComponentRegistry.h"

namespace jf {

void registerDebugConsoleComponents() {
    registerComponent<DebugConsole>("DebugConsole");
}

} // namespace jf
