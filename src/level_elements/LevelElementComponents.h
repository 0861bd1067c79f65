#pragma once

namespace jf {

// Registers the collidables (checkpoints, buttons, diamonds, pegs, opening and turning platforms,
// spikes), the finish and its glasses, and the border builders and markers with the template loader,
// with their editor fields and the delayed calls "deactivate" and "open". Runs once per process; later
// calls do nothing.
void registerLevelElementComponents();

} // namespace jf
