#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace jf {

class EmojiPlayer;

// A label of a screen that stays at the player's emoji (anchored at the canvas's lower-left corner),
// so the start screen says which emoji is yours even among several.
class PlayerMarker : public Component {
public:
    static void describe(ComponentBuilder<PlayerMarker>& b);

    // From the player's centre, in world units.
    Vec3 worldOffset{0.0f, -0.95f, 0.0f};

    void lateUpdate() override;

    // Where the marker's pivot goes: the player's screen point in canvas units from the canvas's
    // lower-left corner, or none when there is no player or camera.
    bool targetPosition(Vec2& out) const;

private:
    Ref<EmojiPlayer> player;
};

} // namespace jf
