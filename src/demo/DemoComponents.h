#pragma once

namespace jf {

// Registers the matching demo's FakeGame and FakeEmoji. Call after registerUiComponents.
//   { "type": "FakeEmoji" }                                  on each picture (with an "Image")
//   { "type": "FakeGame", "emojis": ["Pictures/A", ...], "sprites": ["emoji:1F600", ...], "text": "Score" }
void registerDemoComponents();

} // namespace jf
