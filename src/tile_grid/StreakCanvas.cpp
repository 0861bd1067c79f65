/*
 * Creates and redraws the scene objects that show streaks. A plane is first copied from the
 * template and coloured by createPlane, then setRectangle replaces its mesh whenever the streak
 * changes shape. Without the effects module the same class still compiles, but both operations
 * throw instead of drawing.
 */
#include "tile_grid/StreakCanvas.h"

#include <stdexcept>

// The streaks draw with the rectangle builder of the effects module; builds without it keep the
// chain logic and report drawing as unavailable.
#if __has_include("effects/DynamicMesh.h")
#define JF_STREAKS_DRAW 1
#include "effects/DynamicMesh.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#endif

namespace jf {

namespace {

class EngineStreakCanvas : public StreakCanvas {
public:
    GameObject& createPlane(const Prefab& streakTemplate, Transform* parent, Vec3 worldPosition,
                            Color emission) override {
        // Checked ahead of the build switch, so an unset template gives the same error with or
        // without the renderer.
        if (!streakTemplate)
            throw std::logic_error("FloorStreakManager: streakPrefabMesh is not set");
#ifdef JF_STREAKS_DRAW
        GameObject& plane = instantiate(streakTemplate, parent);
        // From here on the copy is already in the scene, so a failure in any of these steps has to
        // remove it before the exception reaches the caller.
        try {
            plane.transform().setPositionAndRotation(worldPosition, Quat::identity());
            auto* renderer = plane.getComponent<MeshRenderer>();
            if (renderer == nullptr || plane.getComponent<MeshFilter>() == nullptr)
                throw std::logic_error("streak template \"" + streakTemplate.path() +
                                       "\" needs a MeshFilter and a MeshRenderer");
            // The colour goes to the copy's own material, so streaks made from one template can
            // glow in different colours.
            Material* own = renderer->material();
            if (own == nullptr)
                throw std::logic_error("streak template \"" + streakTemplate.path() + "\" has no material");
            own->setColor("_EmissionColor", emission);
        } catch (...) {
            destroy(plane);
            // A bare throw passes on the original exception with its type and message.
            throw;
        }
        return plane;
#else
        (void)parent;
        (void)worldPosition;
        (void)emission;
        throw std::logic_error("FloorStreakManager: this build has no streak renderer (effects/DynamicMesh)");
#endif
    }

    void setRectangle(GameObject& plane, float x, float y, float width, float height) override {
#ifdef JF_STREAKS_DRAW
        auto* filter = plane.getComponent<MeshFilter>();
        if (filter == nullptr)
            throw std::logic_error("streak plane " + plane.name() + " has no MeshFilter");
        // The filter is given a newly built mesh on each call; the rectangle is not edited in
        // place.
        filter->sharedMesh = DynamicMesh::createMesh(x, y, width, height);
#else
        (void)plane;
        (void)x;
        (void)y;
        (void)width;
        (void)height;
        throw std::logic_error("FloorStreakManager: this build has no streak renderer (effects/DynamicMesh)");
#endif
    }
};

} // namespace

std::shared_ptr<StreakCanvas> StreakCanvas::engine() {
    // Built on the first call and shared by later callers, which works because the canvas keeps no
    // state of its own between calls.
    static const std::shared_ptr<StreakCanvas> shared = std::make_shared<EngineStreakCanvas>();
    return shared;
}

} // namespace jf
