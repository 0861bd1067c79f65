#pragma once

namespace jf {

// Registers the Ease names ("Unset", "Linear", "InSine", "OutSine", ... "OutBounce") for editor fields.
// The tween library has no components of its own. Runs once per process; later calls do nothing.
void registerTweenComponents();

} // namespace jf
