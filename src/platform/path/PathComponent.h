#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vec3.h"
#include "platform/path/BezierPath.h"
#include "platform/path/VertexPath.h"

#include <vector>

namespace jf {

// A Bezier path carried by a scene object, in the object's local space. Template fields:
//   { "type": "PathComponent", "points": [[0,0,0], [1,0,0], [2,0,0], [3,0,0]], "closed": false,
//     "maxAngleError": 0.3, "minVertexSpacing": 0.01 }
// `points` follows BezierPath's layout (anchor, control, control, anchor, ...). Alternatively "anchors"
// lists anchors only, joined smoothly; it is used when `points` is empty.
class PathComponent : public Component {
public:
    static void describe(ComponentBuilder<PathComponent>& b);

    std::vector<Vec3> points;
    std::vector<Vec3> anchors;
    bool closed = false;
    float maxAngleError = VertexPath::DEFAULT_MAX_ANGLE_ERROR;       // degrees
    float minVertexSpacing = VertexPath::DEFAULT_MIN_VERTEX_SPACING; // units

    // The curve from the fields above (rebuilt when they change).
    BezierPath bezierPath() const;
    // The vertex path of the curve with this component's subdivision settings, in local space; cached and
    // rebuilt when a field changes. Throws std::invalid_argument for a broken `points` layout.
    const VertexPath& path() const;
    // Convenience: the local-space length of path().
    float length() const { return path().length(); }

    // World-space readings through the object's transform (position, rotation and scale).
    Vec3 worldPoint(int i) const;
    Vec3 worldPointAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    Vec3 worldDirectionAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;

private:
    mutable VertexPath cache_;
    mutable std::vector<Vec3> cachedPoints_;
    mutable std::vector<Vec3> cachedAnchors_;
    mutable bool cachedClosed_ = false;
    mutable float cachedAngle_ = -1.0f;
    mutable float cachedSpacing_ = -1.0f;
    mutable bool cacheValid_ = false;
};

// Registers PathComponent with the template loader, and the EndOfPathInstruction names. Runs once per
// process; later calls do nothing.
void registerPathComponents();

} // namespace jf
