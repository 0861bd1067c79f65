/*
 * Colours a quad's corners at start and then keeps a camera's bar colours in step with that
 * gradient. The start step also records the quad's world heights and depth, which colorAt and
 * paintBars read on every later frame. Disabling the component gives the bars up again.
 */
#include "effects/GradientBackground.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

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
    const std::vector<Vec3>& v = mesh.vertices();
    // Corner heights and depth are measured once, so moving the object later does not move the
    // gradient that colorAt computes.
    topY = transform().transformPoint(v[0]).y;
    bottomY = transform().transformPoint(v[1]).y;
    planeZ = transform().position().z;
    painted = true;
    paintBars();
}

void GradientBackground::lateUpdate() {
    paintBars();
}

void GradientBackground::onDisable() {
    // Only a camera that this component has painted is cleared; barCamera is empty until paintBars
    // gets through all its checks.
    if (Camera* cam = barCamera.get())
        cam->clearBarColors();
    barCamera = Ref<Camera>();
}

Color GradientBackground::colorAt(float worldY) const {
    // With bottomY = -5 and topY = 5, height 0 gives t = 0.5 and height 8 is clamped to 1. Equal
    // heights would divide by zero, so they take topColor.
    float t = topY != bottomY ? mathf::clamp01((worldY - bottomY) / (topY - bottomY)) : 1.0f;
    Color c = Color::lerp(bottomColor, topColor, t);
    if (const auto* r = getComponent<Renderer>(); r && r->sharedMaterial)
        c = c * r->sharedMaterial->color();
    c.a = 1.0f;
    return c;
}

// The bars around the play view continue the gradient at the view's upper and lower edges.
void GradientBackground::paintBars() {
    if (!painted || !fillsBars)
        return;
    Camera* cam = Camera::main();
    if (!cam || cam->targetTexture())
        return;
    // Depth is measured along world z only, so the view edges are right for a camera that looks
    // along +z.
    float depth = planeZ - cam->transform().position().z;
    if (depth <= 0.0f)
        return;
    float top = cam->viewportToWorldPoint({0.5f, 1.0f, depth}).y;
    float bottom = cam->viewportToWorldPoint({0.5f, 0.0f, depth}).y;
    cam->setBarColors(colorAt(top), colorAt(bottom));
    barCamera = cam;
}

void GradientBackground::describe(ComponentBuilder<GradientBackground>& b) {
    b.name("GradientBackground")
        .field("topColor", &GradientBackground::topColor)
        .field("bottomColor", &GradientBackground::bottomColor)
        .field("fillsBars", &GradientBackground::fillsBars);
}

} // namespace jf
