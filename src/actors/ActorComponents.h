#pragma once

namespace jf {

// Registers Emoji, EmojiPlayer, EmojiEnemy, OverheadArrow, EmojiSolver, the guides, GuideCondition and
// LandingSquish with their editor fields, after the audio components that the emoji templates use.
// Runs once per process; later calls do nothing.
void registerActorComponents();

} // namespace jf
