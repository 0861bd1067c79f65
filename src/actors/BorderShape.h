#pragma once

#include "platform/core/Component.h"

namespace jf {

// Marks a deadly border: an emoji touching a collider on this object respawns at its last checkpoint
// (or where it started) instead of activating anything here.
class BorderShape : public Component {
public:
    static void describe(ComponentBuilder<BorderShape>& b);
};

} // namespace jf
