/*
 * Walks a transform subtree depth first and fades each graphic separately. An object without a
 * graphic is passed over, but its children are still visited.
 */
#include "ui/GraphicFade.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Graphic.h"
#include "utils/ColorUtils.h"

namespace jf {

void fadeGraphics(Transform& from, float targetAlpha, float seconds) {
    if (Graphic* g = from.gameObject().getComponent<Graphic>()) {
        auto get = [g] { return g->color(); };
        auto set = [g](Color c) { g->setColor(c); };
        if (targetAlpha < 0.0f) {
            // The alpha must be read before it is zeroed, since it is the fade's goal: a graphic
            // at 0.8 drops to 0 and climbs back to 0.8.
            float shown = g->alpha();
            g->setAlpha(0.0f);
            tween::fade(get, set, shown, seconds, TweenTarget(*g));
        } else if (seconds > 0.0f) {
            tween::fade(get, set, targetAlpha, seconds, TweenTarget(*g));
        } else {
            g->setColor(ColorUtils::set(g->color()).a(targetAlpha).get());
        }
    }
    for (Transform* child : from.children())
        fadeGraphics(*child, targetAlpha, seconds);
}

} // namespace jf
