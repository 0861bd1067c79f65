#pragma once

#include "platform/core/Component.h"

namespace jf {

// Render queue of the masking materials: drawn after ordinary transparent surfaces (3000).
inline constexpr int MASK_RENDER_QUEUE = 3002;

// Moves its mesh renderer's own material into the mask queue when the object starts.
class MaskObject : public Component {
public:
    static void describe(ComponentBuilder<MaskObject>& b);

    void start() override;
};

} // namespace jf
