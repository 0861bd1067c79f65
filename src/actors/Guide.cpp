#include "actors/Guide.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace jf {

void Guide::start() {
    bounds = Bounds(transform().position(), transform().localScale());
    // The box is drawn only while the level is edited.
    if (MeshRenderer* shown = getComponent<MeshRenderer>())
        destroy(*shown);
}

void Guide::describe(ComponentBuilder<Guide>& b) {
    b.baseName("Guide");
}

} // namespace jf
