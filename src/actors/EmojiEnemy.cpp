/*
 * Lets the level's guides move a non-player emoji. start() collects the guides below the level
 * root once, and each fixed step applies those whose box holds the body.
 */
#include "actors/EmojiEnemy.h"

#include "actors/Guide.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/softbody/SoftBodyActor.h"
#include "utils/TransformUtils.h"

namespace jf {

namespace {
constexpr int NON_PLAYER_PHASE = 2;
}

void EmojiEnemy::start() {
    Emoji::start();
    particlePhase = NON_PLAYER_PHASE;
    // Replaces the phase 1 that Emoji::start() assumes, on the body's particles too.
    if (SoftBodyActor* body = softbody.get())
        body->setPhase(NON_PLAYER_PHASE);
    GameObject* parent = gameObject().parentObject();
    GameObject* levelRoot = parent ? parent->parentObject() : nullptr;
    if (!levelRoot)
        return;
    std::vector<Guide*> found;
    TransformUtils::findAll<Guide>(&levelRoot->transform(), found);
    guides.assign(found.begin(), found.end());
}

void EmojiEnemy::fixedUpdate() {
    // Read once, so all guides judge the same position; overlapping guides all apply, in the order
    // found.
    const Vec3 p = bodyPosition();
    for (const Ref<Guide>& g : guides)
        if (Guide* guide = g.get(); guide && guide->isInside(p))
            guide->apply(*this);
    snapToZAxis();
}

void EmojiEnemy::describe(ComponentBuilder<EmojiEnemy>& b) {
    b.name("EmojiEnemy").inherits<Emoji>();
}

} // namespace jf
