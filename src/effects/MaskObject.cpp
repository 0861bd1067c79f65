/*
 * Changes the render queue of the MeshRenderer's material once, at start. A missing renderer and a
 * missing material end in the same exception, since both leave the material pointer null.
 */
#include "effects/MaskObject.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <stdexcept>

namespace jf {

void MaskObject::start() {
    auto* renderer = getComponent<MeshRenderer>();
    Material* m = renderer ? renderer->material() : nullptr;
    if (!m)
        throw std::runtime_error("MaskObject on " + gameObject().name() + " needs a MeshRenderer with a material");
    m->setRenderQueue(MASK_RENDER_QUEUE);
}

void MaskObject::describe(ComponentBuilder<MaskObject>& b) {
    b.name("MaskObject");
}

} // namespace jf
