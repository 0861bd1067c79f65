#pragma once

#include "platform/math/Vec3.h"

#include <string>
#include <vector>

namespace jf {

// A chain of cubic Bezier segments in the local space of the object that carries it.
// `points` holds anchor, control, control, anchor, control, control, anchor, ...:
// an open path of n anchors has 3(n - 1) + 1 points; a closed path of n anchors has 3n points, the last
// two being the controls of the segment from the last anchor back to the first.
class BezierPath {
public:
    BezierPath() = default;
    BezierPath(std::vector<Vec3> points, bool closed) : points_(std::move(points)), closed_(closed) {}

    // Anchors joined by straight segments (controls a third of the way along each segment).
    static BezierPath polyline(const std::vector<Vec3>& anchors, bool closed = false);
    // Anchors joined smoothly: each anchor's controls lie along the direction from its previous to its next
    // anchor, at a third of the distance to the neighbour on that side.
    static BezierPath smooth(const std::vector<Vec3>& anchors, bool closed = false);

    const std::vector<Vec3>& points() const { return points_; }
    bool closed() const { return closed_; }

    // Empty string when the point count fits the layout above, else what is wrong.
    std::string validate() const;
    // Throws std::invalid_argument with the validate() text when the layout is broken.
    void checkValid() const;

    int segmentCount() const;
    int anchorCount() const;
    // The four points of segment i (anchor, control, control, anchor); requires a valid layout.
    void segment(int i, Vec3 out[4]) const;

    // Point and first derivative of segment i at parameter t in 0..1.
    Vec3 evaluate(int i, float t) const;
    Vec3 derivative(int i, float t) const;

private:
    std::vector<Vec3> points_;
    bool closed_ = false;
};

} // namespace jf
