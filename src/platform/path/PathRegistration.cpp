#include "platform/content/ComponentRegistry.h"
#include "platform/path/PathComponent.h"

namespace jf {

void registerPathComponents() {
    registerEnum<EndOfPathInstruction>({{EndOfPathInstruction::Loop, "Loop"},
                                        {EndOfPathInstruction::Reverse, "Reverse"},
                                        {EndOfPathInstruction::Stop, "Stop"}});
    registerComponent<PathComponent>("PathComponent")
        .field("points", &PathComponent::points)
        .field("anchors", &PathComponent::anchors)
        .field("closed", &PathComponent::closed)
        .field("maxAngleError", &PathComponent::maxAngleError)
        .field("minVertexSpacing", &PathComponent::minVertexSpacing);
}

} // namespace jf
