#pragma once

#include "platform/math/Vec3.h"
#include "platform/path/BezierPath.h"

#include <vector>

namespace jf {

// How a distance beyond the ends of a path is read. The distance d is taken as the fraction
// t = d / length, then: Loop takes t modulo 1 (negative values wrapped upwards), Reverse folds t back and
// forth between 0 and 1 (ping-pong), Stop clamps t to 0..1.
enum class EndOfPathInstruction {
    Loop = 0,
    Reverse = 1,
    Stop = 2,
};

// A Bezier path flattened into points: per point its position and unit tangent (in the path's own
// space) and the curve length from the start up to it. A point is added where the curve has turned by
// more than `maxAngleError` degrees since the last point, provided the last point lies at least
// `minVertexSpacing` units back along the curve; the first and last points of the curve are always kept,
// so a straight segment gives exactly two points.
class VertexPath {
public:
    static constexpr float DEFAULT_MAX_ANGLE_ERROR = 0.3f;     // degrees
    static constexpr float DEFAULT_MIN_VERTEX_SPACING = 0.01f; // units

    VertexPath() = default;
    // Throws std::invalid_argument for a broken point layout (see BezierPath).
    VertexPath(const BezierPath& path, float maxAngleError = DEFAULT_MAX_ANGLE_ERROR,
               float minVertexSpacing = DEFAULT_MIN_VERTEX_SPACING);

    int numPoints() const { return static_cast<int>(points_.size()); }
    const std::vector<Vec3>& points() const { return points_; }
    const std::vector<Vec3>& tangents() const { return tangents_; }
    const std::vector<float>& cumulativeLengths() const { return lengths_; }
    Vec3 point(int i) const { return points_.at(static_cast<size_t>(i)); }
    Vec3 tangent(int i) const { return tangents_.at(static_cast<size_t>(i)); }
    float cumulativeLength(int i) const { return lengths_.at(static_cast<size_t>(i)); }
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    bool closed() const { return closed_; }

    // Position and unit tangent at distance `d` along the path, read with `end`. A path with no points
    // gives (0, 0, 0); with one point (or no length), that point.
    Vec3 pointAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    Vec3 directionAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // The same by fraction t of the length.
    Vec3 pointAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    Vec3 directionAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;

    // The fraction 0..1 that `t` reads as under `end`.
    static float wrapTime(float t, EndOfPathInstruction end);

private:
    // Index i and blend f such that the point at fraction t lies between points i and i + 1.
    void locate(float t, int& i, float& f) const;

    std::vector<Vec3> points_;
    std::vector<Vec3> tangents_;
    std::vector<float> lengths_;
    bool closed_ = false;
};

} // namespace jf
