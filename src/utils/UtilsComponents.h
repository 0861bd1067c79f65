#pragma once

namespace jf {

// The shared utilities are plain classes with static operations; none of them is a scene
// component, so there is nothing to describe to the template loader. Kept so that every game
// module registers the same way.
void registerUtilsComponents();

} // namespace jf
