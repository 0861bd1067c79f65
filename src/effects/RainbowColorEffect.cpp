#include "effects/RainbowColorEffect.h"

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenMaterial.h"
#include "platform/tween/Tweens.h"
#include "utils/ColorUtils.h"

#include <stdexcept>

namespace jf {

void RainbowColorEffect::start() {
    if (!colors) {
        colors.emplace();
        for (const char* hex : {"FF0400", "1EFF00", "04FFEE", "FF00F0", "FFFF00"})
            colors->push_back(ColorUtils::set(hex).get());
    }
    auto sequence = tween::sequence(TweenTarget(*this));
    auto* renderer = getComponent<Renderer>();
    if (!renderer)
        throw std::runtime_error("RainbowColorEffect on " + gameObject().name() + " needs a renderer");
    Material* material = renderer->material();
    if (!material)
        throw std::runtime_error("RainbowColorEffect on " + gameObject().name() + ": the renderer has no material");
    for (const Color& c : *colors) {
        Color target = ColorUtils::set(c).intensity(-0.25f).get();
        sequence->append(tween::color(*material, colorName, target, 0.5f));
    }
    sequence->setLoops(-1);
}

} // namespace jf
