#pragma once

namespace jf {

// Registers the play-time UI helpers: ProgressManager, FadeOutAfterFirstTouch, MoveHandAround,
// MoveToUiCanvasObject and SafeArea. Call after registerUiComponents and registerGameUiComponents.
//   { "type": "ProgressManager" }                        on a level root (reached by Level by name)
//   { "type": "FadeOutAfterFirstTouch", "delay": 0.5 }   on a hint
//   { "type": "MoveHandAround" }                         on the hint's hand image
//   { "type": "MoveToUiCanvasObject", "uiGameObject": "" }
//   { "type": "SafeArea" }                               on a canvas with a child named "SafeArea"
void registerHintComponents();

} // namespace jf
