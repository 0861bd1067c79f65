#pragma once

#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vec3.h"

#include <span>
#include <utility>
#include <vector>

namespace jf {

class Emoji;
class SoftBodyActor;
class SoftBodySolver;
struct SolverContact;

// Companion of a level's soft-body solver. Holds the solver's gravity at zero until the player
// starts, and turns the solver's per-step contacts into one onParticleCollision per touched
// collider and emoji.
class EmojiSolver : public Component {
public:
    static void describe(ComponentBuilder<EmojiSolver>& b);

    // Contacts at this gap (world units) or wider are not touches.
    static constexpr float CONTACT_DISTANCE = 0.2f;

    void start() override;
    void onDestroy() override;
    // Gives the solver back the gravity the level template set.
    void handlePlayerStarted();

    // The routing of one solver step's contacts (public so that tests can feed exact contacts).
    void onParticleCollision(SoftBodySolver& source, std::span<const SolverContact> contacts);

private:
    // The emoji on an actor's object, remembered until the hierarchy changes (read for every contact).
    Emoji* emojiOf(const SoftBodyActor& actor);

    Ref<SoftBodySolver> solver;
    Vec3 gravity;
    int listenerId = 0;
    HierarchyWatch emojiWatch_;
    std::vector<std::pair<const SoftBodyActor*, Emoji*>> emojis_;
};

} // namespace jf
