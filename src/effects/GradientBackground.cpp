#include "effects/GradientBackground.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

#include <stdexcept>
#include <vector>

namespace jf {

void GradientBackground::start() {
    auto* filter = getComponent<MeshFilter>();
    if (!filter)
        throw std::runtime_error("GradientBackground on " + gameObject().name() + " needs a MeshFilter");
    Mesh& mesh = filter->mesh();
    std::vector<Color> colors(static_cast<size_t>(mesh.vertexCount()), Color{0, 0, 0, 0});
    // at(): a mesh of fewer than four vertices fails here and keeps its old colours.
    colors.at(0) = topColor;
    colors.at(2) = topColor;
    colors.at(1) = bottomColor;
    colors.at(3) = bottomColor;
    mesh.setColors(std::move(colors));
}

void GradientBackground::describe(ComponentBuilder<GradientBackground>& b) {
    b.name("GradientBackground")
        .field("topColor", &GradientBackground::topColor)
        .field("bottomColor", &GradientBackground::bottomColor);
}

} // namespace jf
