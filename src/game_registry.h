#pragma once

#include "platform/app/Application.h"

namespace jf {

// Every component type the game knows, engine and game alike, registered in one visible place.
void registerAllComponents();
// The window or the headless surface.
std::unique_ptr<Frontend> makeFrontend(const Options& options, Engine& engine);
// Engine-wide set-up that depends on the command line (developer tools, ...).
void onEngineReady(Engine& engine, const Options& options);

} // namespace jf
