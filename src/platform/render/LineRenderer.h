#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/render/Renderer.h"

#include <vector>

namespace jf {

// A strip of quads through a list of points, facing the camera. Widths in world units.
class LineRenderer : public Renderer {
public:
    static void describe(ComponentBuilder<LineRenderer>& b);

    std::vector<Vec3> positions;
    // Points are world positions (true) or local to this object (false).
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int n) { positions.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
    void setPosition(int index, Vec3 p) { positions.at(static_cast<size_t>(index)) = p; }
    Vec3 getPosition(int index) const { return positions.at(static_cast<size_t>(index)); }
    void setPositions(std::vector<Vec3> p) { positions = std::move(p); }

    Bounds bounds() const override;
    void draw(DrawList& out, const Camera& camera) override;

    // Builds a camera-facing strip through world points with per-point widths and colours; shared
    // with the trail renderer.
    static void buildStrip(DrawList& out, const Material& material, const Camera& camera,
                           const std::vector<Vec3>& points, const std::vector<float>& widths,
                           const std::vector<Color>& colors, bool loop);

private:
    std::vector<Vec3> worldPoints() const;
};

} // namespace jf
