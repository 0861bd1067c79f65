/*
 * Adds a small turn each frame from rate factors that start replaces when they are all zero.
 */
#include "level_elements/RotatingItem.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace jf {

void RotatingItem::start() {
    if (rotationNormal == Vec3::zero())
        rotationNormal = Vec3::up();
}

void RotatingItem::update() {
    // Factors (0, 2, 0) give 100 degrees a second at whatever frame rate.
    transform().rotate(rotationNormal * (DEGREES_PER_SECOND * Time::deltaTime()));
}

void RotatingItem::describe(ComponentBuilder<RotatingItem>& b) {
    b.name("RotatingItem").field("rotationNormal", &RotatingItem::rotationNormal);
}

} // namespace jf
