#pragma once

#include "actors/Collidable.h"
#include "platform/core/Object.h"

#include <vector>

namespace jf {

class Material;

// A button that reveals hidden level pieces. Each dependant (an object with a mesh renderer) fades out
// and hides when the level starts, and fades back in when any emoji first presses the button. The press
// plays the object's "Press" SoundCue.
class ButtonCheckpoint : public Collidable {
public:
    static void describe(ComponentBuilder<ButtonCheckpoint>& b);

    std::vector<Ref<GameObject>> dependants;

    // Length of the fade out at level start and of the fade in when pressed, seconds.
    static constexpr float FADE_SECONDS = 0.5f;

    void start() override;
    bool activate(Emoji& emoji) override;

private:
    // The dependant's own material; none when its renderer has no material. Throws when the dependant
    // is missing or carries no mesh renderer.
    Material* dependantMaterial(const Ref<GameObject>& dependant, size_t index) const;
};

} // namespace jf
