#pragma once

#include "platform/content/Template.h"
#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/math/Vec3.h"

#include <memory>

namespace jf {

// Where floor streaks are drawn. The engine's canvas copies the streak template, colours the copy's
// own material through "_EmissionColor" and gives its mesh filter DynamicMesh rectangles; tests
// and tools can stand in their own.
class StreakCanvas {
public:
    virtual ~StreakCanvas() = default;

    // A copy of `streakTemplate` at `worldPosition` with no rotation, the last child of `parent`
    // (a root when none), its emission colour set. Throws when the template is unset or lacks a mesh
    // filter or mesh renderer; nothing of a failed copy stays in the scene.
    virtual GameObject& createPlane(const Prefab& streakTemplate, Transform* parent, Vec3 worldPosition,
                                    Color emission) = 0;
    // Gives `plane` a new flat rectangle mesh (x, y: near corner; y runs along the plane's z).
    virtual void setRectangle(GameObject& plane, float x, float y, float width, float height) = 0;

    // The canvas that draws with the engine's renderer.
    static std::shared_ptr<StreakCanvas> engine();
};

} // namespace jf
