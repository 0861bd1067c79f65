/*
 * Builds, checks and evaluates chains of cubic segments kept in one flat point array, where
 * neighbouring segments share their anchor. The two factories turn bare anchors into that array,
 * and segment() picks four points out of it for both evaluate() and derivative(). The constructor
 * takes any point count, so check the layout with checkValid() or segmentCount() before asking for
 * a segment.
 */
#include "platform/path/BezierPath.h"

#include <stdexcept>

namespace jf {

BezierPath BezierPath::polyline(const std::vector<Vec3>& anchors, bool closed) {
    std::vector<Vec3> pts;
    const size_t n = anchors.size();
    for (size_t i = 0; i < n; ++i) {
        pts.push_back(anchors[i]);
        bool last = i + 1 == n;
        if (last && !closed)
            break;
        // A lone anchor marked closed has only itself as a neighbour, so it stays a single point
        // and the result is marked open.
        if (last && n < 2)
            break;
        Vec3 next = anchors[(i + 1) % n];
        pts.push_back(Vec3::lerp(anchors[i], next, 1.0f / 3.0f));
        pts.push_back(Vec3::lerp(anchors[i], next, 2.0f / 3.0f));
    }
    return BezierPath(std::move(pts), closed && n >= 2);
}

BezierPath BezierPath::smooth(const std::vector<Vec3>& anchors, bool closed) {
    const size_t n = anchors.size();
    // With two closed anchors the previous and next neighbours are the same point, so the
    // direction between them would be zero.
    if (n < 3)
        return polyline(anchors, closed);
    // Adding n after the first remainder brings negative indices into range: i = -1 with n = 4
    // gives (-1 + 4) % 4 = 3.
    auto at = [&](long i) {
        return anchors[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
    };
    // Direction of the curve through anchor i: from its previous towards its next neighbour.
    auto direction = [&](long i) {
        long last = static_cast<long>(n) - 1;
        if (!closed && i == 0)
            return (at(1) - at(0)).normalized();
        if (!closed && i == last)
            return (at(last) - at(last - 1)).normalized();
        return (at(i + 1) - at(i - 1)).normalized();
    };
    std::vector<Vec3> pts;
    long segments = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
    for (long i = 0; i < segments; ++i) {
        Vec3 a = at(i);
        Vec3 b = at(i + 1);
        float third = Vec3::distance(a, b) / 3.0f;
        pts.push_back(a);
        pts.push_back(a + direction(i) * third);
        pts.push_back(b - direction(i + 1) * third);
    }
    // A closed path must not repeat its first anchor here, because segment() wraps round to it.
    if (!closed)
        pts.push_back(anchors.back());
    return BezierPath(std::move(pts), closed);
}

std::string BezierPath::validate() const {
    const size_t n = points_.size();
    if (n <= 1)
        return {};
    if (closed_) {
        if (n % 3 != 0)
            return "a closed Bezier path needs 3 points per anchor (anchor, control, control), got " +
                   std::to_string(n) + " points";
        return {};
    }
    if ((n - 1) % 3 != 0)
        return "an open Bezier path needs 3 points per segment plus one (anchor, control, control, ..., anchor), got " +
               std::to_string(n) + " points";
    return {};
}

void BezierPath::checkValid() const {
    std::string problem = validate();
    if (!problem.empty())
        throw std::invalid_argument(problem);
}

int BezierPath::segmentCount() const {
    const int n = static_cast<int>(points_.size());
    // A broken layout counts as no segments, so loops over segments do nothing.
    if (n <= 1 || !validate().empty())
        return 0;
    return closed_ ? n / 3 : (n - 1) / 3;
}

int BezierPath::anchorCount() const {
    const int n = static_cast<int>(points_.size());
    if (n <= 1)
        return n;
    return closed_ ? n / 3 : (n - 1) / 3 + 1;
}

void BezierPath::segment(int i, Vec3 out[4]) const {
    const size_t n = points_.size();
    const size_t base = static_cast<size_t>(i) * 3;
    // The modulo closes the loop: with 6 closed points, segment 1 starts at 3 and reads points 3,
    // 4, 5 and 0.
    for (size_t k = 0; k < 4; ++k)
        out[k] = points_.at((base + k) % n);
}

Vec3 BezierPath::evaluate(int i, float t) const {
    Vec3 p[4];
    segment(i, p);
    float u = 1.0f - t;
    return p[0] * (u * u * u) + p[1] * (3.0f * u * u * t) + p[2] * (3.0f * u * t * t) + p[3] * (t * t * t);
}

Vec3 BezierPath::derivative(int i, float t) const {
    Vec3 p[4];
    segment(i, p);
    float u = 1.0f - t;
    // Not normalised: the length is the speed in t, and it is zero at an end whose control lies on
    // its anchor.
    return (p[1] - p[0]) * (3.0f * u * u) + (p[2] - p[1]) * (6.0f * u * t) + (p[3] - p[2]) * (3.0f * t * t);
}

} // namespace jf
