/*
 * Turns a list of points into a ribbon of quads that faces the camera. draw() takes the points to
 * world space, interpolates width and colour along them and passes the arrays to buildStrip, which
 * writes two vertices per point and six indices per segment into the draw list. bounds() starts
 * from the same world points.
 */
#include "platform/render/LineRenderer.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"

namespace jf {

std::vector<Vec3> LineRenderer::worldPoints() const {
    if (useWorldSpace)
        return positions;
    std::vector<Vec3> out(positions.size());
    const Mat4& m = transform().localToWorldMatrix();
    for (size_t i = 0; i < positions.size(); ++i)
        out[i] = m.transformPoint(positions[i]);
    return out;
}

Bounds LineRenderer::bounds() const {
    std::vector<Vec3> pts = worldPoints();
    if (pts.empty())
        return Bounds(transform().position(), Vec3{});
    Bounds b(pts[0], Vec3{});
    for (const Vec3& p : pts)
        b.encapsulate(p);
    // The ribbon reaches half its width to either side of a point, in a direction that depends on
    // the camera, so the box grows on all three axes.
    float w = std::max(startWidth, endWidth) * widthMultiplier;
    b.extents += Vec3{w, w, w} * 0.5f;
    return b;
}

void LineRenderer::draw(DrawList& out, const Camera& camera) {
    if (!sharedMaterial || positions.size() < 2)
        return;
    std::vector<Vec3> pts = worldPoints();
    std::vector<float> widths(pts.size());
    std::vector<Color> colors(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        // Runs from 0 to 1 by point index, not by distance: with 5 points, point 2 gets 0.5
        // wherever it lies. The early return above keeps the divisor from being zero.
        float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
        widths[i] = (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
        colors[i] = Color::lerp(startColor, endColor, t);
    }
    buildStrip(out, *sharedMaterial, camera, pts, widths, colors, loop);
}

void LineRenderer::buildStrip(DrawList& out, const Material& material, const Camera& camera,
                              const std::vector<Vec3>& points, const std::vector<float>& widths,
                              const std::vector<Color>& colors, bool loop) {
    const size_t n = points.size();
    if (n < 2)
        return;
    const Vec3 eye = camera.transform().position();
    const size_t segments = loop ? n : n - 1;
    DrawVertex* v = nullptr;
    int* idx = nullptr;
    // A loop needs one more vertex pair: 4 points take 10 vertices and 24 indices, against 8 and
    // 18 for an open line.
    out.append(material, static_cast<std::uint32_t>(n * 2 + (loop ? 2 : 0)), static_cast<std::uint32_t>(segments * 6),
               &v, &idx, true);
    for (size_t i = 0; i < n; ++i) {
        // Tangent from the neighbours; the strip opens sideways to it, across the view.
        Vec3 prev = i > 0 ? points[i - 1] : (loop ? points[n - 1] : points[i]);
        Vec3 next = i + 1 < n ? points[i + 1] : (loop ? points[0] : points[i]);
        Vec3 tangent = (next - prev).normalized();
        Vec3 side = Vec3::cross(tangent, (eye - points[i]).normalized()).normalized();
        // A proper side vector has length 1. A shorter one marks a degenerate case, such as a line
        // pointing straight at the eye, and world up stands in.
        if (side.sqrLength() < 0.5f)
            side = Vec3::up();
        float half = widths[i] * 0.5f;
        float u = static_cast<float>(i) / static_cast<float>(n - 1);
        v[2 * i] = {points[i] + side * half, {u, 1}, colors[i]};
        v[2 * i + 1] = {points[i] - side * half, {u, 0}, colors[i]};
    }
    if (loop) {
        // The closing pair repeats the first point but with u = 1, so the closing segment does not
        // sweep the texture back to 0.
        v[2 * n] = v[0];
        v[2 * n + 1] = v[1];
        v[2 * n].uv.x = v[2 * n + 1].uv.x = 1.0f;
    }
    for (size_t s = 0; s < segments; ++s) {
        // Segment 1 uses vertices 2 to 5, as the triangles 2, 4, 5 and 2, 5, 3.
        int a = static_cast<int>(2 * s), b = a + 1, c = a + 2, d = a + 3;
        const int q[6] = {a, c, d, a, d, b};
        std::copy(q, q + 6, idx + s * 6);
    }
}

void LineRenderer::describe(ComponentBuilder<LineRenderer>& b) {
    b.name("LineRenderer")
        .inherits<Renderer>()
        .field("positions", &LineRenderer::positions)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("widthMultiplier", &LineRenderer::widthMultiplier)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .field("loop", &LineRenderer::loop);
}

} // namespace jf
