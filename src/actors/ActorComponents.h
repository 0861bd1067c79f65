#pragma once

namespace jf {

// Registers Emoji, EmojiPlayer, EmojiEnemy, OverheadArrow, EmojiSolver, the guides and
// GuideCondition with their editor fields. Call once at start-up, after the engine's modules.
void registerActorComponents();

} // namespace jf
