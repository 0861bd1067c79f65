/*
 * Records where an object has been and draws the path as a camera-facing strip of ageing points.
 * lateUpdate first drops expired points and then updates the newest end from the object's
 * position. bounds and draw read the same list, and draw turns a point's age into its width and
 * colour before LineRenderer builds the geometry.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

namespace jf {

void TrailRenderer::lateUpdate() {
    const float now = Time::time();
    // Points are stored oldest first, so the loop can stop at the first one still young enough. It
    // runs before the emitting check, which lets an existing trail fade out after emission is
    // switched off. A lifetime of 0 empties the list here.
    while (!points_.empty() && now - points_.front().birth >= time)
        points_.erase(points_.begin());
    if (!emitting || time <= 0.0f)
        return;
    Vec3 p = transform().position();
    if (points_.empty() || Vec3::distance(points_.back().position, p) >= minVertexDistance)
        points_.push_back({p, now});
    else
        points_.back().position = p; // the head follows the object between recorded points
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty())
        return Bounds(transform().position(), Vec3{});
    Bounds b(points_[0].position, Vec3{});
    for (const Point& p : points_)
        b.encapsulate(p.position);
    // The recorded points are the ribbon's centre line, so the box grows by half the greater end
    // width. The default widths give 0.2 * 1 * 0.5 = 0.1 on each axis.
    float w = std::max(startWidth, endWidth) * widthMultiplier;
    b.extents += Vec3{w, w, w} * 0.5f;
    return b;
}

void TrailRenderer::draw(DrawList& out, const Camera& camera) {
    // A strip needs two points, and the lifetime must be positive because ages are divided by it
    // below.
    if (!sharedMaterial || points_.size() < 2 || time <= 0.0f)
        return;
    const float now = Time::time();
    std::vector<Vec3> pts;
    std::vector<float> widths;
    std::vector<Color> colors;
    // Newest first, so the trail starts at the object with startWidth and startColor.
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
        // The age becomes a fraction of the lifetime. With the default widths and a lifetime of 1
        // second, a point 0.25 seconds old gets t = 0.25 and width 0.2 - 0.2 * 0.25 = 0.15.
        // Clamping keeps the blend in range if the lifetime is shortened after lateUpdate.
        float t = std::clamp((now - it->birth) / time, 0.0f, 1.0f);
        pts.push_back(it->position);
        widths.push_back((startWidth + (endWidth - startWidth) * t) * widthMultiplier);
        colors.push_back(Color::lerp(startColor, endColor, t));
    }
    LineRenderer::buildStrip(out, *sharedMaterial, camera, pts, widths, colors, false);
}

void TrailRenderer::describe(ComponentBuilder<TrailRenderer>& b) {
    b.name("TrailRenderer")
        .inherits<Renderer>()
        .field("time", &TrailRenderer::time)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("emitting", &TrailRenderer::emitting);
}

} // namespace jf
