#include "platform/render/Renderer.h"

#include "platform/render/Material.h"

namespace jf {

Material* Renderer::material() {
    if (!sharedMaterial)
        return nullptr;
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

} // namespace jf
