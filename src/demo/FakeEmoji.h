#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vec3.h"

#include <memory>

namespace jf {

class Texture;
class UiImage;

// One picture of the matching demo: a UI image that remembers where it started (its home).
class FakeEmoji : public Component {
public:
    static void describe(ComponentBuilder<FakeEmoji>& b);

    // World position (screen pixels under a screen-space canvas) when the picture starts.
    Vec3 originalPosition;
    // The picture's sprite when it started; the game reads the UI image instead.
    std::shared_ptr<Texture> image;

    void start() override;

    // The UI image on this object; throws when there is none.
    UiImage& uiImage() const;
};

} // namespace jf
