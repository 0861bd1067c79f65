/*
 * Turns each request into a getter, a setter, an end value and a target, and hands them to the
 * generic to function. The transform lambdas capture a raw pointer that does not keep the
 * transform alive; the target passed with them lets the tween see that the object is gone before
 * it calls them. Tweens of a single component read the whole value, change one part and write it
 * back.
 */
#include "platform/tween/TweenShortcuts.h"

namespace jf::tween {

// The starting x is read once per pass, while the setter fetches the position again at each step,
// so moveX and moveY can run together on one transform.
std::shared_ptr<FloatTween> moveX(Transform& transform, float end, float duration) {
    Transform* t = &transform;
    return to<float>([t] { return t->position().x; },
                     [t](float x) {
                         Vec3 p = t->position();
                         p.x = x;
                         t->setPosition(p);
                     },
                     end, duration, TweenTarget(transform));
}

// From (1, 2, 3) to y = 6, an eased fraction of 0.5 writes (1, 4, 3).
std::shared_ptr<FloatTween> moveY(Transform& transform, float end, float duration) {
    Transform* t = &transform;
    return to<float>([t] { return t->position().y; },
                     [t](float y) {
                         Vec3 p = t->position();
                         p.y = y;
                         t->setPosition(p);
                     },
                     end, duration, TweenTarget(transform));
}

// Writes all three coordinates at each step, so it overrides a moveX or moveY running on the same
// transform.
std::shared_ptr<Vec3Tween> move(Transform& transform, Vec3 end, float duration) {
    Transform* t = &transform;
    return to<Vec3>([t] { return t->position(); }, [t](Vec3 p) { t->setPosition(p); }, end, duration,
                    TweenTarget(transform));
}

// Works on the offset from the parent, so the object still follows a parent that moves during the
// tween.
std::shared_ptr<FloatTween> localMoveY(Transform& transform, float end, float duration) {
    Transform* t = &transform;
    return to<float>([t] { return t->localPosition().y; },
                     [t](float y) {
                         Vec3 p = t->localPosition();
                         p.y = y;
                         t->setLocalPosition(p);
                     },
                     end, duration, TweenTarget(transform));
}

// The angles become a quaternion at once, so only the final orientation counts: from no rotation,
// 270 degrees about one axis plays as 90 degrees the other way.
std::shared_ptr<RotationTween> rotate(Transform& transform, Vec3 degrees, float duration) {
    Transform* t = &transform;
    return to<Quat>([t] { return t->rotation(); }, [t](Quat q) { t->setRotation(q); }, Quat::euler(degrees), duration,
                    TweenTarget(transform));
}

// As with rotate, a full turn cannot be expressed: 360 degrees ends in the orientation of 0.
std::shared_ptr<RotationTween> localRotate(Transform& transform, Vec3 degrees, float duration) {
    Transform* t = &transform;
    return to<Quat>([t] { return t->localRotation(); }, [t](Quat q) { t->setLocalRotation(q); }, Quat::euler(degrees),
                    duration, TweenTarget(transform));
}

// y and z are read again at each step, so other code may change them while x is tweened.
std::shared_ptr<FloatTween> scaleX(Transform& transform, float end, float duration) {
    Transform* t = &transform;
    return to<float>([t] { return t->localScale().x; },
                     [t](float x) {
                         Vec3 s = t->localScale();
                         s.x = x;
                         t->setLocalScale(s);
                     },
                     end, duration, TweenTarget(transform));
}

// All axes share one eased fraction: from (1, 2, 1) to (3, 3, 3), 0.5 gives (2, 2.5, 2).
std::shared_ptr<Vec3Tween> scale(Transform& transform, Vec3 end, float duration) {
    Transform* t = &transform;
    return to<Vec3>([t] { return t->localScale(); }, [t](Vec3 s) { t->setLocalScale(s); }, end, duration,
                    TweenTarget(transform));
}

// An uneven starting scale keeps its proportions from jumping and becomes uniform only at the end.
std::shared_ptr<Vec3Tween> scale(Transform& transform, float end, float duration) {
    return scale(transform, Vec3{end, end, end}, duration);
}

// The callables do not reveal whose colour they touch, so the caller must name the owner for
// kill-by-target and the life check to work.
std::shared_ptr<ColorTween> color(ColorGetter getter, ColorSetter setter, Color end, float duration,
                                  TweenTarget target) {
    return to<Color>(std::move(getter), std::move(setter), end, duration, std::move(target));
}

std::shared_ptr<FloatTween> fade(ColorGetter getter, ColorSetter setter, float endAlpha, float duration,
                                 TweenTarget target) {
    // Both lambdas need the getter, and the order in which arguments are evaluated is unspecified.
    // A separate copy keeps the first from capturing a getter that the second has already moved
    // from.
    auto read = getter;
    return to<float>([read] { return read().a; },
                     [getter = std::move(getter), setter = std::move(setter)](float a) {
                         Color c = getter();
                         c.a = a;
                         setter(c);
                     },
                     endAlpha, duration, std::move(target));
}

// With an unset target the tween is never dropped for a dead owner, so whatever the callables
// capture must outlive it.
std::shared_ptr<FloatTween> value(std::function<float()> getter, std::function<void(float)> setter, float end,
                                  float duration, TweenTarget target) {
    return to<float>(std::move(getter), std::move(setter), end, duration, std::move(target));
}

} // namespace jf::tween
