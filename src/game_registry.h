#pragma once

#include "platform/app/Application.h"

namespace jf {

// Every component type the game knows, engine and game alike: the modules in base-first order, each
// naming its types in its own list (registerTypes<...> in its *Components.cpp). Runs once per process.
void registerAllComponents();
// The window or the headless surface.
std::unique_ptr<Frontend> makeFrontend(const Options& options, Engine& engine);
// Engine-wide set-up that depends on the command line (developer tools, ...).
void onEngineReady(Engine& engine, const Options& options);

} // namespace jf
