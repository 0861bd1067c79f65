/*
 * Keeps a label under the player by projecting a world point to the screen and converting it to
 * canvas units. lateUpdate() looks for the player whenever it holds none, so the marker also picks
 * up a new player after the old one is destroyed.
 */
#include "ui/PlayerMarker.h"

#include "actors/EmojiPlayer.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "utils/TransformUtils.h"

namespace jf {

namespace {
// The player sits two levels under its level's root, and the level is a root of the scene.
constexpr int PLAYER_SEARCH_DEPTH = 4;
} // namespace

bool PlayerMarker::targetPosition(Vec2& out) const {
    EmojiPlayer* p = player.get();
    Camera* cam = Camera::main();
    Canvas* canvas = getComponentInParent<Canvas>();
    if (!p || !cam || !canvas)
        return false;
    // The offset is added before projecting, so the gap on screen changes with the camera's view
    // of the world.
    Vec3 screen = cam->worldToScreenPoint(p->transform().position() + worldOffset);
    Rect area = canvas->pixelRect();
    float f = canvas->scaleFactor();
    // A depth of 0 or less is not in front of the camera, and a zero scale cannot be divided by.
    // `out` is left untouched.
    if (screen.z <= 0.0f || f <= 0.0f)
        return false;
    // With the canvas starting at pixel 100 and a scale of 2, screen x 500 becomes 200 canvas
    // units.
    out = {(screen.x - area.x) / f, (screen.y - area.y) / f};
    return true;
}

void PlayerMarker::lateUpdate() {
    if (!player.get())
        player = TransformUtils::findInScene<EmojiPlayer>(PLAYER_SEARCH_DEPTH);
    auto* rt = getComponent<RectTransform>();
    Vec2 at;
    // Without a position the marker stays where it was last put.
    if (rt && targetPosition(at))
        rt->setAnchoredPosition(at);
}

void PlayerMarker::describe(ComponentBuilder<PlayerMarker>& b) {
    b.name("PlayerMarker").field("worldOffset", &PlayerMarker::worldOffset);
}

} // namespace jf
