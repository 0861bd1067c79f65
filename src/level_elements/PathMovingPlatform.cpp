/*
 * Start reads the path length and puts the object at distance 0; each update then advances the leg
 * fraction, eases it into a distance and places the object there. The path is looked up again on
 * each use, so a missing one throws instead of being skipped.
 */
#include "level_elements/PathMovingPlatform.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <stdexcept>

namespace jf {

PathComponent& PathMovingPlatform::path() const {
    PathComponent* p = pathSource.get();
    if (!p)
        throw std::runtime_error("PathMovingPlatform: no path set on '" + gameObject().name() + "'");
    return *p;
}

void PathMovingPlatform::placeAt(float distance, EndOfPathInstruction end) {
    Vec3 p = path().worldPointAtDistance(distance, end);
    Vec3 own = transform().position();
    transform().setPosition({p.x, p.y, own.z});
}

void PathMovingPlatform::start() {
    length = path().length();
    placeAt(0.0f, EndOfPathInstruction::Loop);
}

void PathMovingPlatform::update() {
    PathComponent& p = path();
    (void)p;
    // A leg of no time would make the fraction infinite; such a platform stays where it is.
    if (duration > 0.0f)
        currentTime += Time::deltaTime() / duration;
    // The excess carries over: a fraction of 1.1 starts the next leg at 0.1.
    if (currentTime > 1.0f) {
        currentTime -= 1.0f;
        isReversing = !isReversing;
    }
    float a = evaluateEase(ease, currentTime) * length;
    // On a path of length 10, an eased 3 on the second leg gives 13, which reads as 7 in reverse,
    // 3 in a loop and 10 when stopping.
    distanceTravelled = a + (isReversing ? length : 0.0f);
    placeAt(distanceTravelled, endOfPathInstruction);
}

void PathMovingPlatform::describe(ComponentBuilder<PathMovingPlatform>& b) {
    b.name("PathMovingPlatform")
        .field("pathSource", &PathMovingPlatform::pathSource)
        .field("duration", &PathMovingPlatform::duration)
        .field("endOfPathInstruction", &PathMovingPlatform::endOfPathInstruction)
        .field("ease", &PathMovingPlatform::ease);
}

} // namespace jf
