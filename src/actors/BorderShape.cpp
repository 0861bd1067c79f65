/*
 * Names the marker component for the registry; it has no fields.
 */
#include "actors/BorderShape.h"

#include "platform/content/ComponentRegistry.h"

namespace jf {

void BorderShape::describe(ComponentBuilder<BorderShape>& b) {
    b.name("BorderShape");
}

} // namespace jf
