#pragma once

namespace jf {

// Registers Emoji, EmojiPlayer, EmojiEnemy, OverheadArrow, EmojiSolver, the guides and
// GuideCondition with their editor fields. Runs once per process; later calls do nothing.
void registerActorComponents();

} // namespace jf
