#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/render/Renderer.h"

#include <vector>

namespace jf {

// A fading ribbon behind a moving object: every frame (lateUpdate) the object's world position is
// recorded when it moved at least minVertexDistance; points older than `time` seconds drop off.
class TrailRenderer : public Renderer {
public:
    static void describe(ComponentBuilder<TrailRenderer>& b);

    // Lifetime of a trail point in seconds; 0 keeps no trail.
    float time = 1.0f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.05f;
    bool emitting = true;

    // Removes every recorded point.
    void clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vec3 getPosition(int index) const { return points_.at(static_cast<size_t>(index)).position; }

    void lateUpdate() override;
    Bounds bounds() const override;
    void draw(DrawList& out, const Camera& camera) override;

private:
    struct Point {
        Vec3 position;
        float birth;
    };
    std::vector<Point> points_; // oldest first
};

} // namespace jf
