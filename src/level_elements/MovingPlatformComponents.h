#pragma once

namespace jf {

// Registers the self-moving level pieces (balance hinges, rotations, gears, hinge sequences, moving,
// path-following, quarter-turn and scaling platforms) with the template loader. Needs the tween and
// path registrations for the names of eases and end-of-path behaviours.
void registerMovingPlatformComponents();

} // namespace jf
