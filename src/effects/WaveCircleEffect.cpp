/*
 * Starts two tweens and a delayed removal in one go, then needs no further updates. Both the
 * renderer and its material are checked before the scale is touched.
 */
#include "effects/WaveCircleEffect.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenMaterial.h"
#include "platform/tween/TweenShortcuts.h"

#include <stdexcept>

namespace jf {

void WaveCircleEffect::start() {
    auto* renderer = getComponent<MeshRenderer>();
    if (!renderer)
        throw std::runtime_error("WaveCircleEffect on " + gameObject().name() + " needs a MeshRenderer");
    if (Material* m = renderer->material())
        tween::fade(*m, 0.0f, 0.5f);
    else
        throw std::runtime_error("WaveCircleEffect on " + gameObject().name() + ": the renderer has no material");
    // The scale tween starts from the current scale, so it has to be zero first.
    transform().setLocalScale(Vec3::zero());
    tween::scale(transform(), Vec3{2, 2, 2}, 0.5f);
    // Removal comes 0.1 s after the tweens' 0.5 s, which leaves them time to finish.
    destroy(gameObject(), 0.6f);
}

void WaveCircleEffect::describe(ComponentBuilder<WaveCircleEffect>& b) {
    b.name("WaveCircleEffect");
}

} // namespace jf
