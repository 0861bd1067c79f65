#pragma once

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"

#include <memory>

namespace jf {

class Camera;
class DrawList;
class Material;

// Base of everything drawn in the world. `sharedMaterial` is the material as the template gave it,
// possibly shared by many objects; material() hands out this object's own copy (made on the first
// call and kept), so changing it affects this object only.
class Renderer : public Component {
public:
    static void describe(ComponentBuilder<Renderer>& b);

    std::shared_ptr<Material> sharedMaterial;

    // This object's own material, copied from sharedMaterial on first use; none without a material.
    Material* material();
    void setMaterial(std::shared_ptr<Material> m);

    // World-space box around what this renderer draws (used by scene searches and culling).
    virtual Bounds bounds() const = 0;
    // Queues this frame's triangles for `camera`. Called once per camera per frame.
    virtual void draw(DrawList& out, const Camera& camera) = 0;

    bool isVisible() const { return isActiveAndEnabled() && sharedMaterial != nullptr; }

private:
    std::weak_ptr<const Material> ownMaterial_;
};

} // namespace jf
