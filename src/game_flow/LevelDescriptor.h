#pragma once

#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <vector>

namespace jf {

// Editor references a level template may carry for its tile-grid pieces and shared effects. Nothing
// in the game reads them; they are kept so that level content can name them.
class LevelDescriptor : public Component {
public:
    static void describe(ComponentBuilder<LevelDescriptor>& b);

    Ref<GameObject> inputManager;  // the object with the level's swipe input manager
    Ref<GameObject> streakManager; // the object with the level's floor streak manager
    Prefab diamondParticle;
    Prefab floorSlideParticle;
    Prefab step;
    Prefab door;
    std::vector<Prefab> confetti;
    Prefab lockEffect;
};

} // namespace jf
