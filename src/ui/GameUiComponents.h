#pragma once

namespace jf {

// Registers the game's screens: UIManager, UILoadingBar and UITransition.
void registerGameUiComponents();

} // namespace jf
