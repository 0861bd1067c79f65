/*
 * Turns a component's path fields into a flattened vertex path and reads that path in world space.
 * The world readings go through path(), which compares the public fields with copies from the last
 * build and rebuilds on a difference, so fields can be set without notifying anyone. Because
 * path() writes the cache although it is const, a returned reference sees new contents after a
 * later rebuild.
 */
#include "platform/path/PathComponent.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Transform.h"

namespace jf {

BezierPath PathComponent::bezierPath() const {
    if (!points.empty())
        return BezierPath(points, closed);
    if (!anchors.empty())
        return BezierPath::smooth(anchors, closed);
    return BezierPath();
}

const VertexPath& PathComponent::path() const {
    bool same = cacheValid_ && cachedPoints_ == points && cachedAnchors_ == anchors && cachedClosed_ == closed &&
                cachedAngle_ == maxAngleError && cachedSpacing_ == minVertexSpacing;
    if (!same) {
        // The flag stays down until the cache and all copied fields agree, so an exception from
        // the build or a copy forces a rebuild at the next call.
        cacheValid_ = false;
        cache_ = VertexPath(bezierPath(), maxAngleError, minVertexSpacing);
        cachedPoints_ = points;
        cachedAnchors_ = anchors;
        cachedClosed_ = closed;
        cachedAngle_ = maxAngleError;
        cachedSpacing_ = minVertexSpacing;
        cacheValid_ = true;
    }
    return cache_;
}

Vec3 PathComponent::worldPoint(int i) const {
    return transform().transformPoint(path().point(i));
}

// The distance is measured in local space: under a uniform scale of 2, d = 1 lies 2 world units
// along the path.
Vec3 PathComponent::worldPointAtDistance(float d, EndOfPathInstruction end) const {
    return transform().transformPoint(path().pointAtDistance(d, end));
}

Vec3 PathComponent::worldDirectionAtDistance(float d, EndOfPathInstruction end) const {
    return transform().transformVector(path().directionAtDistance(d, end)).normalized();
}

void PathComponent::describe(ComponentBuilder<PathComponent>& b) {
    registerEnum<EndOfPathInstruction>({{EndOfPathInstruction::Loop, "Loop"},
                                        {EndOfPathInstruction::Reverse, "Reverse"},
                                        {EndOfPathInstruction::Stop, "Stop"}});
    b.name("PathComponent")
        .field("points", &PathComponent::points)
        .field("anchors", &PathComponent::anchors)
        .field("closed", &PathComponent::closed)
        .field("maxAngleError", &PathComponent::maxAngleError)
        .field("minVertexSpacing", &PathComponent::minVertexSpacing);
}

} // namespace jf
