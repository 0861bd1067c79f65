/*
 * Keeps a renderer's shared material apart from its own copy, cloning on demand and remembering
 * through a weak reference which material counts as its own.
 */
#include "platform/render/Renderer.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/RenderCodecs.h"

namespace jf {

Material* Renderer::material() {
    if (!sharedMaterial)
        return nullptr;
    // A sharedMaterial assigned directly no longer matches the remembered one, so the next call
    // clones again. A material given through setMaterial matches and is returned uncloned.
    if (ownMaterial_.lock() != sharedMaterial) {
        sharedMaterial = sharedMaterial->clone();
        sharedMaterial->setName(sharedMaterial->name() + " (Instance)");
        ownMaterial_ = sharedMaterial;
    }
    return sharedMaterial.get();
}

void Renderer::setMaterial(std::shared_ptr<Material> m) {
    sharedMaterial = std::move(m);
    ownMaterial_ = sharedMaterial;
}

void Renderer::describe(ComponentBuilder<Renderer>& b) {
    b.baseName("Renderer").field("material", &Renderer::sharedMaterial);
}

} // namespace jf
