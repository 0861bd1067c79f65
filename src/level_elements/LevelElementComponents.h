#pragma once

namespace jf {

// Registers the collidables (checkpoints, buttons, diamonds, pegs, opening and turning platforms,
// spikes), the finish and its glasses, and the border builders and markers with the template loader,
// with their editor fields and the delayed calls "deactivate" and "open". Call once at start-up, after
// the engine's modules and the actors.
void registerLevelElementComponents();

} // namespace jf
