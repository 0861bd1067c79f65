/*
 * Turns segment geometry into placed prefab copies. Both place functions follow the same path:
 * check the prefab, instantiate it under the parent, then adjust one component on the root of the
 * copy and return the copy.
 */
#include "level_elements/BorderPieces.h"

#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"

#include <cmath>
#include <stdexcept>

namespace jf::border_pieces {

namespace {
constexpr float DEGREES_PER_RADIAN = 57.29578f;
} // namespace

// atan2 covers all four quadrants and a zero dx: (0, 1) gives 90 degrees and (-1, 0) gives 180.
Quat rotationAlong(float dx, float dy) {
    return Quat::euler(0.0f, 0.0f, std::atan2(dy, dx) * DEGREES_PER_RADIAN);
}

GameObject& placeBox(const Prefab& prefab, Transform& parent, Vec3 center, Quat rotation, float length,
                     const std::string& owner) {
    if (!prefab)
        throw std::runtime_error(owner + " has no borderCubeColliderPrefab");
    GameObject& copy = instantiate(*prefab.tmpl, &parent);
    copy.transform().setPositionAndRotation(center, rotation);
    auto* box = copy.getComponent<BoxCollider>();
    if (!box)
        throw std::runtime_error(owner + ": the root of '" + prefab.path() + "' has no BoxCollider");
    // Only x is replaced, so the border's thickness and depth stay under the control of the
    // template.
    box->size = Vec3(length, box->size.y, box->size.z);
    return copy;
}

GameObject& placeLine(const Prefab& prefab, Transform& parent, Vec3 a, Vec3 b, const std::string& owner) {
    if (!prefab)
        throw std::runtime_error(owner + " has no borderLineRendererPrefab");
    GameObject& copy = instantiate(*prefab.tmpl, &parent);
    auto* line = copy.getComponent<LineRenderer>();
    if (!line)
        throw std::runtime_error(owner + ": the root of '" + prefab.path() + "' has no LineRenderer");
    // The copy's own transform is not set here; the two points alone say where the line runs.
    line->setPositions({a, b});
    return copy;
}

} // namespace jf::border_pieces
