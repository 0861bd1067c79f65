#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/path/PathComponent.h"
#include "platform/path/VertexPath.h"
#include "platform/tween/Ease.h"

namespace jf {

// Follows a path in legs of `duration` seconds, each leg eased over the path's length. Legs come in
// pairs; on the second of a pair the distance runs on past the end, so the end-of-path behaviour decides
// what it looks like: back to the start (reverse), start to end again (loop) or a wait at the end (stop).
// Only the path's x and y are used; the object keeps its own z.
class PathMovingPlatform : public Component {
public:
    static void describe(ComponentBuilder<PathMovingPlatform>& b);

    Ref<PathComponent> pathSource;
    float duration = 2.0f; // seconds for one leg
    EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop;
    Ease ease = Ease::Unset;

    float distanceTravelled = 0.0f; // distance along the path used this frame
    float currentTime = 0.0f;       // fraction 0..1 of the current leg
    bool isReversing = false;       // the current leg is the second of a pair
    float length = 0.0f;            // the path's length, read at start

    void start() override;
    void update() override;

private:
    PathComponent& path() const;
    void placeAt(float distance, EndOfPathInstruction end);
};

} // namespace jf
