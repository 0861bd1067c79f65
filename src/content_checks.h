#pragma once

#include "platform/content/ContentCheck.h"

namespace jf {

// How far, in world units, a checkpoint may lie outside the box of a level's start, walls and platforms.
inline constexpr float CHECKPOINT_MARGIN = 1.0f;

// The game's part of `jellyfall --check`: soft-body blueprints and sound descriptions read as the
// game reads them, and every level has exactly one EmojiPlayer, a FinishCheckpoint, and its
// checkpoints inside the box of its player's start and its solid colliders (triggers, checkpoints
// and emojis left out), grown by CHECKPOINT_MARGIN.
ContentCheckHooks gameContentChecks();

} // namespace jf
