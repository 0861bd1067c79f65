#pragma once

#include "platform/core/Component.h"

#include <functional>

namespace jf {

class UiImage;

// The white full-screen cover around a level change: covers in 0.25 s (out-sine), runs the action at
// full cover, uncovers in 0.5 s (in-sine) and removes itself. Each change uses a fresh instance.
class UITransition : public Component {
public:
    static void describe(ComponentBuilder<UITransition>& b);

    static constexpr float COVER_SECONDS = 0.25f;
    static constexpr float UNCOVER_SECONDS = 0.5f;

    void transition(std::function<void()> action);

private:
    Ref<UiImage> image_;
};

} // namespace jf
