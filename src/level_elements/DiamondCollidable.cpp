/*
 * Lets the player's emoji claim the diamond once, then runs the collection in a fixed order:
 * sound, report to the emoji, effect, destruction. The diamond comes last because the earlier
 * steps still use its object and transform.
 */
#include "level_elements/DiamondCollidable.h"

#include "actors/EmojiPlayer.h"
#include "platform/audio/SoundCue.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/softbody/SoftBodyCollider.h"

#include <stdexcept>

namespace jf {

void DiamondCollidable::start() {
    auto* collider = getComponent<SoftBodyCollider>();
    if (!collider)
        throw std::runtime_error("DiamondCollidable on '" + gameObject().name() + "' needs a SoftBodyCollider");
    collider->phase = NON_PLAYER_PHASE;
}

bool DiamondCollidable::activate(Emoji& emoji) {
    // Tested before the claim, so a touch by another emoji does not use the diamond up.
    if (!componentCast<EmojiPlayer>(&emoji))
        return false;
    if (!Collidable::activate(emoji))
        return false;
    SoundCue::playOn(gameObject(), "Collect");
    emoji.collectDiamond(*this);
    const Vec3 where = transform().position();
    if (onCollectedEffectPrefab) {
        // The effect goes under the diamond's parent, not the diamond, so it is not destroyed
        // along with it.
        GameObject& effect = instantiateInWorldSpace(*onCollectedEffectPrefab.tmpl, transform().parent());
        effect.transform().setPosition(where);
    }
    destroy(gameObject());
    return true;
}

void DiamondCollidable::describe(ComponentBuilder<DiamondCollidable>& b) {
    b.name("DiamondCollidable")
        .inherits<Collidable>()
        .field("onCollectedEffectPrefab", &DiamondCollidable::onCollectedEffectPrefab);
}

} // namespace jf
