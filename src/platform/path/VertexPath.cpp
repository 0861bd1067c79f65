/*
 * Flattens a Bezier path into parallel arrays of positions, tangents and cumulative lengths, then
 * answers queries by distance or by fraction of the length. The constructor samples each segment
 * densely, measures along all samples and keeps those where the direction has turned enough. A
 * query becomes a fraction, is wrapped to 0..1, finds its two neighbouring vertices by binary
 * search and blends them. The arrays must stay equal in size and lengths_ must not decrease, since
 * the search and the shared indices rely on both.
 */
#include "platform/path/VertexPath.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace jf {
namespace {

// Curve samples per unit of control-polygon length, and the bounds per segment: the finer the samples,
// the closer the measured lengths are to the true arc length.
constexpr float SAMPLES_PER_UNIT = 50.0f;
// Polygon length 0.1 asks for 5 samples and gets 16, so a tiny curve still shows its turns; length
// 200 asks for 10000 and gets 5000.
constexpr int MIN_SAMPLES = 16;
constexpr int MAX_SAMPLES = 5000;

struct Sample {
    Vec3 position;
    Vec3 tangent;
};

// Unit tangent of segment i at t; where the derivative vanishes (a control point on its anchor) the
// direction comes from nearby points instead.
Vec3 tangentAt(const BezierPath& path, int i, float t) {
    Vec3 d = path.derivative(i, t);
    if (d.length() > 1e-6f)
        return d.normalized();
    const float h = 1e-3f;
    // Clamping to 0..1 makes this a one-sided difference at the segment's ends.
    d = path.evaluate(i, std::min(t + h, 1.0f)) - path.evaluate(i, std::max(t - h, 0.0f));
    if (d.length() > 1e-7f)
        return d.normalized();
    Vec3 p[4];
    path.segment(i, p);
    return (p[3] - p[0]).normalized();
}

float angleBetween(Vec3 a, Vec3 b) {
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN and the
    // turn test would then be false.
    float c = mathf::clamp(Vec3::dot(a, b), -1.0f, 1.0f);
    return std::acos(c) * mathf::RAD2DEG;
}

} // namespace

VertexPath::VertexPath(const BezierPath& path, float maxAngleError, float minVertexSpacing) {
    // Must come first: segmentCount() is also 0 for a broken layout, which would then pass for a
    // single point below.
    path.checkValid();
    closed_ = path.closed();
    const auto& control = path.points();
    if (control.empty())
        return;
    const int segments = path.segmentCount();
    if (segments == 0) {
        points_.push_back(control.front());
        tangents_.push_back(Vec3{});
        lengths_.push_back(0.0f);
        return;
    }
    maxAngleError = std::max(maxAngleError, 0.0f);
    minVertexSpacing = std::max(minVertexSpacing, 0.0f);

    std::vector<Sample> samples;
    for (int s = 0; s < segments; ++s) {
        Vec3 p[4];
        path.segment(s, p);
        // The control polygon is at least as long as the curve, so it errs towards too many
        // samples rather than too few.
        float polygon = Vec3::distance(p[0], p[1]) + Vec3::distance(p[1], p[2]) + Vec3::distance(p[2], p[3]);
        int n = std::clamp(static_cast<int>(std::ceil(polygon * SAMPLES_PER_UNIT)), MIN_SAMPLES, MAX_SAMPLES);
        // The first sample of a segment is the last of the previous one, except that its tangent is the
        // outgoing one, so a corner between segments is seen as a turn there.
        for (int k = (s == 0 ? 0 : 1); k <= n; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(n);
            Sample sample{path.evaluate(s, t), tangentAt(path, s, t)};
            if (k == n && s + 1 < segments) {
                Vec3 out = tangentAt(path, s + 1, 0.0f);
                // Only a real corner takes the outgoing tangent; a smooth join keeps the incoming
                // one.
                if (angleBetween(sample.tangent, out) > maxAngleError)
                    sample.tangent = out;
            }
            samples.push_back(sample);
        }
    }

    float travelled = 0.0f;
    float atLast = 0.0f;
    Vec3 lastTangent = samples.front().tangent;
    auto add = [&](const Sample& s, float length) {
        points_.push_back(s.position);
        tangents_.push_back(s.tangent);
        lengths_.push_back(length);
        atLast = length;
        lastTangent = s.tangent;
    };
    add(samples.front(), 0.0f);
    const size_t count = samples.size();
    for (size_t k = 1; k < count; ++k) {
        // Dropped samples count too, so stored lengths follow the curve and not the shorter chords
        // between kept vertices.
        travelled += Vec3::distance(samples[k - 1].position, samples[k].position);
        // The end is kept whatever its angle or spacing, so length() covers the whole curve; a
        // closed path therefore ends with a vertex back at its start.
        if (k + 1 == count) {
            add(samples[k], travelled);
            break;
        }
        // The turn is measured from the last kept vertex, so slow bends add up: at 0.2 degrees per
        // sample and a limit of 0.5, the third sample (0.6) is kept if the spacing allows.
        if (travelled - atLast >= minVertexSpacing && angleBetween(lastTangent, samples[k].tangent) > maxAngleError)
            add(samples[k], travelled);
    }
}

float VertexPath::wrapTime(float t, EndOfPathInstruction end) {
    // Infinity minus its floor is NaN, which would spoil the search in locate().
    if (!std::isfinite(t))
        return 0.0f;
    switch (end) {
    case EndOfPathInstruction::Loop:
        // A whole number wraps to 0, so reading at exactly the full length gives the start of the
        // path.
        return t - std::floor(t);
    case EndOfPathInstruction::Reverse: {
        // The period is 2: t = 1.25 gives 0.75 on the way back, and t = -0.25 gives u = 1.75, then
        // 0.25.
        float u = t - 2.0f * std::floor(t / 2.0f);
        return u > 1.0f ? 2.0f - u : u;
    }
    case EndOfPathInstruction::Stop:
        break;
    }
    return mathf::clamp01(t);
}

// Needs at least two points, which the callers check. With lengths 0, 2, 5 and t = 0.8 the target
// is 4, so i = 1 and f = (4 - 2) / 3. At t = 1 no length exceeds the target, and the clamp selects
// the last span.
void VertexPath::locate(float t, int& i, float& f) const {
    const float target = t * length();
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), target);
    int upper = static_cast<int>(it - lengths_.begin());
    upper = std::clamp(upper, 1, numPoints() - 1);
    i = upper - 1;
    float span = lengths_[static_cast<size_t>(upper)] - lengths_[static_cast<size_t>(i)];
    f = span > 0.0f ? mathf::clamp01((target - lengths_[static_cast<size_t>(i)]) / span) : 0.0f;
}

Vec3 VertexPath::pointAtTime(float t, EndOfPathInstruction end) const {
    if (points_.empty())
        return Vec3{};
    if (points_.size() == 1 || length() <= 0.0f)
        return points_.front();
    int i = 0;
    float f = 0.0f;
    locate(wrapTime(t, end), i, f);
    return Vec3::lerp(points_[static_cast<size_t>(i)], points_[static_cast<size_t>(i) + 1], f);
}

Vec3 VertexPath::directionAtTime(float t, EndOfPathInstruction end) const {
    if (points_.empty())
        return Vec3{};
    if (points_.size() == 1 || length() <= 0.0f)
        return tangents_.front();
    int i = 0;
    float f = 0.0f;
    locate(wrapTime(t, end), i, f);
    Vec3 d = Vec3::lerp(tangents_[static_cast<size_t>(i)], tangents_[static_cast<size_t>(i) + 1], f);
    // Opposite tangents can cancel out in the blend, so the earlier vertex's tangent stands in.
    return d.length() > 1e-6f ? d.normalized() : tangents_[static_cast<size_t>(i)];
}

Vec3 VertexPath::pointAtDistance(float d, EndOfPathInstruction end) const {
    float l = length();
    return pointAtTime(l > 0.0f ? d / l : 0.0f, end);
}

Vec3 VertexPath::directionAtDistance(float d, EndOfPathInstruction end) const {
    float l = length();
    return directionAtTime(l > 0.0f ? d / l : 0.0f, end);
}

} // namespace jf
