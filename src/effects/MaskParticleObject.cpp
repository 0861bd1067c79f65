/*
 * Does for a SkinnedMeshRenderer what MaskObject does for a MeshRenderer, with the queue number
 * taken from MaskObject.h so that both kinds of mask share one place in the drawing order.
 */
#include "effects/MaskParticleObject.h"

#include "effects/MaskObject.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <stdexcept>

namespace jf {

void MaskParticleObject::start() {
    auto* renderer = getComponent<SkinnedMeshRenderer>();
    Material* m = renderer ? renderer->material() : nullptr;
    if (!m)
        throw std::runtime_error("MaskParticleObject on " + gameObject().name() +
                                 " needs a SkinnedMeshRenderer with a material");
    m->setRenderQueue(MASK_RENDER_QUEUE);
}

void MaskParticleObject::describe(ComponentBuilder<MaskParticleObject>& b) {
    b.name("MaskParticleObject");
}

} // namespace jf
