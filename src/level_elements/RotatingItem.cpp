#include "level_elements/RotatingItem.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace jf {

void RotatingItem::start() {
    if (rotationNormal == Vec3::zero())
        rotationNormal = Vec3::up();
}

void RotatingItem::update() {
    transform().rotate(rotationNormal * (DEGREES_PER_SECOND * Time::deltaTime()));
}

} // namespace jf
