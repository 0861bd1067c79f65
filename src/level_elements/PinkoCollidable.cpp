/*
 * Counts accepted touches and chooses between re-arming and breaking. The base class's claim gates
 * every touch: a refused one returns before the effect, the count or a sound, and the delayed call
 * is what lets the next one in. Breaking gives the peg a physics body and schedules its removal.
 */
#include "level_elements/PinkoCollidable.h"

#include "actors/Emoji.h"
#include "platform/audio/SoundCue.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/math/Quat.h"
#include "platform/physics/RigidBody.h"
#include "platform/softbody/SoftBodyCollider.h"
#include "utils/RandomUtils.h"

namespace jf {

namespace {
// The falling peg's shove (newtons over one fixed step) and spin (newton metres).
constexpr int DROP_DOWN_MIN = 0, DROP_DOWN_MAX = 100;
constexpr int DROP_BACK_MIN = 1000, DROP_BACK_MAX = 2000;
constexpr int SPIN_MIN = 25, SPIN_MAX = 100;
} // namespace

bool PinkoCollidable::activate(Emoji& emoji) {
    if (!Collidable::activate(emoji))
        return false;
    const Vec3 peg = transform().position();
    if (effect) {
        GameObject& copy = instantiate(*effect.tmpl, transform().parent());
        copy.transform().setPositionAndRotation(Vec3(peg.x, peg.y, EFFECT_Z), Quat::identity());
    }
    ++hitCount;
    // Counts 1 and 2 come through here and re-arm; count 3 goes on without re-arming, so the
    // falling peg takes no further hits.
    if (hitCount < HITS_TO_BREAK) {
        SoundCue::playOn(gameObject(), "Hit");
        invoke("deactivate", REARM_SECONDS);
        return true;
    }
    SoundCue::playOn(gameObject(), "Break");
    breakAway(emoji);
    return true;
}

void PinkoCollidable::breakAway(Emoji& emoji) {
    Vec3 away = emoji.transform().position() - transform().position();
    // Dropping z before normalizing keeps the whole push in the x-y plane. It is added to what the
    // emoji already has waiting, not put in its place.
    away.z = 0.0f;
    emoji.impulseForceToApplyNextFrame += away.normalized() * PUSH_IMPULSE;

    if (auto* collider = getComponent<SoftBodyCollider>()) {
        // Out of the solver at once; the component itself goes at the end of the frame.
        collider->setEnabled(false);
        destroy(*collider);
    }
    auto& body = gameObject().addComponent<RigidBody>();
    const int down = RandomUtils::getRange(DROP_DOWN_MIN, DROP_DOWN_MAX);
    const int back = RandomUtils::getRange(DROP_BACK_MIN, DROP_BACK_MAX);
    // Both draws are negated: the peg goes down and toward negative z, the camera's side, with the
    // z part at least ten times the y part.
    body.addForce(Vec3(0.0f, static_cast<float>(-down), static_cast<float>(-back)));
    const int spinX = RandomUtils::getRange(SPIN_MIN, SPIN_MAX);
    const int spinY = RandomUtils::getRange(SPIN_MIN, SPIN_MAX);
    body.addTorque(Vec3(static_cast<float>(spinX), static_cast<float>(spinY), 0.0f));
    destroy(gameObject(), REMOVE_AFTER_FALL_SECONDS);
}

void PinkoCollidable::describe(ComponentBuilder<PinkoCollidable>& b) {
    b.name("PinkoCollidable").inherits<Collidable>().field("effect", &PinkoCollidable::effect);
}

} // namespace jf
