/*
 * Builds one endless tween sequence at start from the colour list and lets it drive the material;
 * nothing is done per frame here. The codec below lets content tell a missing list from an empty
 * one, a difference that start depends on.
 */
#include "effects/RainbowColorEffect.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenMaterial.h"
#include "platform/tween/Tweens.h"
#include "utils/ColorUtils.h"

#include <optional>
#include <stdexcept>

namespace jf {

void RainbowColorEffect::start() {
    // Only an unset list is filled; an empty one stays empty and appends no steps.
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
    // Steps run one after another, so the five defaults make a cycle of 5 x 0.5 = 2.5 seconds.
    // Each colour is darkened through intensity(-0.25) first.
    for (const Color& c : *colors) {
        Color target = ColorUtils::set(c).intensity(-0.25f).get();
        sequence->append(tween::color(*material, colorName, target, 0.5f));
    }
    sequence->setLoops(-1);
}

// A colour list that may be left out of a template (unset) or given empty.
template <> struct FieldCodec<std::optional<std::vector<Color>>> {
    static std::string kind() { return FieldCodec<std::vector<Color>>::kind(); }
    static void read(const nlohmann::json& j, std::optional<std::vector<Color>>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        // Reading into a local list first means that a read that throws leaves the old value in
        // place.
        std::vector<Color> v;
        FieldCodec<std::vector<Color>>::read(j, v, ctx);
        out = std::move(v);
    }
    // An unset list is written as null, which read turns back into unset.
    static nlohmann::json write(const std::optional<std::vector<Color>>& v) {
        return v ? FieldCodec<std::vector<Color>>::write(*v) : nlohmann::json();
    }
};

void RainbowColorEffect::describe(ComponentBuilder<RainbowColorEffect>& b) {
    b.name("RainbowColorEffect")
        .field("colors", &RainbowColorEffect::colors)
        .field("colorName", &RainbowColorEffect::colorName);
}

} // namespace jf
