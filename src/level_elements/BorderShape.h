#pragma once

#include "platform/core/Component.h"

namespace jf {

// Marks a deadly border: an emoji touching a collider on this object respawns instead of
// activating anything here.
class BorderShape : public Component {};

} // namespace jf
