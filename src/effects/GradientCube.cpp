/*
 * Holds a pointer to the object's mesh from awake on and repaints the whole mesh whenever one of
 * its two colours changes. Fades work by tweening the colour fields and calling refreshMesh at
 * every step.
 */
#include "effects/GradientCube.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/tween/Tweens.h"

#include <stdexcept>
#include <vector>

namespace jf {

void GradientCube::awake() {
    auto* filter = getComponent<MeshFilter>();
    if (!filter)
        throw std::runtime_error("GradientCube on " + gameObject().name() + " needs a MeshFilter");
    mesh_ = &filter->mesh();
    refreshMesh();
}

void GradientCube::refreshMesh() {
    if (!mesh_)
        throw std::runtime_error("GradientCube on " + gameObject().name() + " has no mesh");
    const auto& vertices = mesh_->vertices();
    // The count comes from the texture coordinates; if there are more of them than vertices, at()
    // throws before setColors and the mesh keeps its old colours.
    std::vector<Color> colors(mesh_->uv().size());
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = vertices.at(i).y < 0.0f ? fromColor : toColor;
    mesh_->setColors(std::move(colors));
}

// The two tweens are independent: each repaint uses the other colour's current value, so the mesh
// is painted twice for each step of the pair.
void GradientCube::fadeTo(Color targetFromColor, Color targetToColor, float duration) {
    tween::to<Color>([this] { return fromColor; },
                     [this](Color c) {
                         fromColor = c;
                         refreshMesh();
                     },
                     targetFromColor, duration, TweenTarget(*this));
    tween::to<Color>([this] { return toColor; },
                     [this](Color c) {
                         toColor = c;
                         refreshMesh();
                     },
                     targetToColor, duration, TweenTarget(*this));
}

void GradientCube::describe(ComponentBuilder<GradientCube>& b) {
    b.name("GradientCube").field("fromColor", &GradientCube::fromColor).field("toColor", &GradientCube::toColor);
}

} // namespace jf
