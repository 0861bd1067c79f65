/*
 * Registers the marker type under its template name and adds no fields or behaviour.
 */
#include "actors/GuideCondition.h"

#include "platform/content/ComponentRegistry.h"

namespace jf {

void GuideCondition::describe(ComponentBuilder<GuideCondition>& b) {
    b.name("GuideCondition");
}

} // namespace jf
