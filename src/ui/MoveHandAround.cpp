/*
 * Builds one endless tween sequence at start and leaves all further movement to it; there is no
 * per-frame code here. The sequence moves only the anchored x of the hand's rect and keeps
 * whatever y it has.
 */
#include "ui/MoveHandAround.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/render/TrailRenderer.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/RectTransform.h"

#include <stdexcept>

namespace jf {

void MoveHandAround::start() {
    // The trail is decoration: a hand without one still swings.
    if (TrailRenderer* trail = getComponent<TrailRenderer>())
        trail->widthMultiplier = TRAIL_WIDTH;

    RectTransform* rect = getComponent<RectTransform>();
    if (!rect)
        throw std::runtime_error("MoveHandAround on '" + gameObject().name() + "' needs a RectTransform");
    image = rect;

    // The tween's getter and setter hold this reference instead of the raw pointer, so a step that
    // comes after the rect is gone reads 0 and moves nothing.
    Ref<RectTransform> ref = image;
    auto getX = [ref] { return ref ? ref->anchoredPosition().x : 0.0f; };
    auto setX = [ref](float x) {
        if (RectTransform* r = ref.get())
            r->setAnchoredPosition({x, r->anchoredPosition().y});
    };
    auto leg = [&](float x, Ease ease) {
        auto t = tween::value(getX, setX, x, LEG_SECONDS, TweenTarget(*rect));
        t->setEase(ease);
        return t;
    };
    // The targets are absolute x values: 150, 0, -150, 0. Ending at 0 lets the next round begin
    // where this one stopped, without a jump.
    auto swing = tween::sequence(TweenTarget(*rect));
    swing->append(leg(SWING, Ease::OutSine))
        .append(leg(0.0f, Ease::InSine))
        .append(leg(-SWING, Ease::OutSine))
        .append(leg(0.0f, Ease::InSine));
    swing->setLoops(-1);
}

void MoveHandAround::describe(ComponentBuilder<MoveHandAround>& b) {
    b.name("MoveHandAround");
}

} // namespace jf
