#pragma once

#include "platform/render/Material.h"
#include "platform/tween/TweenShortcuts.h"

#include <memory>
#include <string>

// Material tweens. Each targets the material itself: tween::kill(material) stops them, and they are
// dropped once the material is destroyed. Header-only so the tween library does not link the renderer.
namespace jf::tween {

// The main colour ("_Color") to `end`.
inline std::shared_ptr<ColorTween> color(Material& material, Color end, float duration) {
    Material* m = &material;
    return color([m] { return m->color(); }, [m](Color c) { m->setColor(c); }, end, duration, TweenTarget(material));
}

// A named colour property ("_Color", "_Color2", "_EmissionColor") to `end`.
inline std::shared_ptr<ColorTween> color(Material& material, const std::string& property, Color end, float duration) {
    Material* m = &material;
    return color([m, property] { return m->getColor(property); }, [m, property](Color c) { m->setColor(property, c); },
                 end, duration, TweenTarget(material));
}

// The alpha of the main colour to `endAlpha`, r, g and b untouched.
inline std::shared_ptr<FloatTween> fade(Material& material, float endAlpha, float duration) {
    Material* m = &material;
    return fade([m] { return m->color(); }, [m](Color c) { m->setColor(c); }, endAlpha, duration,
                TweenTarget(material));
}

} // namespace jf::tween
