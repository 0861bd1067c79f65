/*
 * Stores a material's named colours, texture, queue and mode, and derives the draw queue from the
 * mode while none is set.
 */
#include "platform/render/Material.h"

namespace jf {

Material::Material() {
    setName("Material");
}

Material::Material(Color color) : Material() {
    setColor(color);
}

// The texture pointer is copied, not the texture, so a clone shares it with its source.
std::shared_ptr<Material> Material::clone() const {
    auto m = std::make_shared<Material>();
    m->setName(name());
    m->colors_ = colors_;
    m->texture_ = texture_;
    m->queue_ = queue_;
    m->mode_ = mode_;
    m->doubleSided = doubleSided;
    return m;
}

Color Material::getColor(std::string_view property) const {
    if (auto it = colors_.find(property); it != colors_.end())
        return it->second;
    return property == "_Color" ? Color::white() : Color::clear();
}

void Material::setColor(std::string_view property, Color c) {
    colors_.insert_or_assign(std::string(property), c);
}

bool Material::hasColor(std::string_view property) const {
    return colors_.find(property) != colors_.end();
}

int Material::renderQueue() const {
    // A negative value means that no queue is set, so setRenderQueue(-1) acts like
    // resetRenderQueue().
    if (queue_ >= 0)
        return queue_;
    return mode_ == RenderMode::Fade ? QUEUE_TRANSPARENT : QUEUE_OPAQUE;
}

} // namespace jf
