#pragma once

namespace jf {

// Registers the developer console (DebugConsole).
void registerDebugConsoleComponents();

} // namespace jf
