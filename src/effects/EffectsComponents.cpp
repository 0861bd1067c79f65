#include "effects/EffectsComponents.h"

#include "effects/DynamicMesh.h"
#include "effects/GradientBackground.h"
#include "effects/GradientCube.h"
#include "effects/MaskObject.h"
#include "effects/MaskParticleObject.h"
#include "effects/ParticleSystemAutoDestroy.h"
#include "effects/RainbowColorEffect.h"
#include "effects/WaveCircleEffect.h"
#include "platform/content/ComponentRegistry.h"

#include <optional>

namespace jf {

// A colour list that may be left out of a template (unset) or given empty.
template <> struct FieldCodec<std::optional<std::vector<Color>>> {
    static std::string kind() { return FieldCodec<std::vector<Color>>::kind(); }
    static void read(const nlohmann::json& j, std::optional<std::vector<Color>>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        std::vector<Color> v;
        FieldCodec<std::vector<Color>>::read(j, v, ctx);
        out = std::move(v);
    }
    static nlohmann::json write(const std::optional<std::vector<Color>>& v) {
        return v ? FieldCodec<std::vector<Color>>::write(*v) : nlohmann::json();
    }
};

void registerEffectsComponents() {
    registerComponent<GradientBackground>("GradientBackground")
        .field("topColor", &GradientBackground::topColor)
        .field("bottomColor", &GradientBackground::bottomColor);
    registerComponent<GradientCube>("GradientCube")
        .field("fromColor", &GradientCube::fromColor)
        .field("toColor", &GradientCube::toColor);
    registerComponent<RainbowColorEffect>("RainbowColorEffect")
        .field("colors", &RainbowColorEffect::colors)
        .field("colorName", &RainbowColorEffect::colorName);
    registerComponent<WaveCircleEffect>("WaveCircleEffect");
    registerComponent<MaskObject>("MaskObject");
    registerComponent<MaskParticleObject>("MaskParticleObject");
    registerComponent<ParticleSystemAutoDestroy>("ParticleSystemAutoDestroy");
    registerComponent<DynamicMesh>("DynamicMesh");
}

} // namespace jf
