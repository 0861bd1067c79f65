/*
 * Keeps an arrow above a followed object and bobs its first child until it is faded out. The two
 * motions use different transforms: update writes the world position of the arrow's own object,
 * while the tween from start moves the child locally, so neither overwrites the other.
 * fadeOutAndDestroy runs a separate sequence on the child's material.
 */
#include "actors/OverheadArrow.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenMaterial.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/tween/Tweens.h"

#include <stdexcept>

namespace jf {

namespace {
Transform& firstChild(const Transform& arrow) {
    if (arrow.childCount() == 0)
        throw std::runtime_error("OverheadArrow needs a child that carries the arrow's mesh");
    return *arrow.child(0);
}
} // namespace

void OverheadArrow::start() {
    Transform& shown = firstChild(transform());
    auto bob = tween::sequence(shown);
    // One bob takes a second: half a second up to local y 0.4, half a second back to 0.
    bob->append(tween::localMoveY(shown, 0.4f, 0.5f));
    bob->append(tween::localMoveY(shown, 0.0f, 0.5f));
    bob->setLoops(-1);
}

void OverheadArrow::update() {
    if (GameObject* target = followed.get())
        transform().setPosition(target->transform().position() + offset);
}

void OverheadArrow::fadeOutAndDestroy(float delay) {
    MeshRenderer* renderer = firstChild(transform()).gameObject().getComponent<MeshRenderer>();
    if (!renderer)
        throw std::runtime_error("OverheadArrow: the first child has no MeshRenderer");
    Material* material = renderer->material();
    if (!material)
        throw std::runtime_error("OverheadArrow: the arrow's mesh renderer has no material");
    // Set before the tween, since a change of alpha only shows once the material blends.
    material->setRenderMode(RenderMode::Fade);
    // The callback runs later, when the object may already be gone, so it holds a Ref and checks
    // it. A delay of 1 destroys the object after about 1.25 s.
    Ref<GameObject> self(&gameObject());
    auto fade = tween::sequence(*this);
    fade->appendInterval(delay);
    fade->append(tween::fade(*material, 0.0f, 0.25f));
    fade->appendCallback([self] {
        if (GameObject* g = self.get())
            destroy(*g);
    });
}

void OverheadArrow::describe(ComponentBuilder<OverheadArrow>& b) {
    b.name("OverheadArrow").field("offset", &OverheadArrow::offset);
}

} // namespace jf
