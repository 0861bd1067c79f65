#include "level_elements/ConstantTransformRotation.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace jf {

void ConstantTransformRotation::fixedUpdate() {
    if (rotationNormal == Vec3::zero())
        return; // nothing to turn; leave the transform (and any body on it) untouched
    transform().rotate(rotationNormal * (DEGREES_PER_SECOND * Time::deltaTime()));
}

void ConstantTransformRotation::describe(ComponentBuilder<ConstantTransformRotation>& b) {
    b.name("ConstantTransformRotation").field("rotationNormal", &ConstantTransformRotation::rotationNormal);
}

} // namespace jf
