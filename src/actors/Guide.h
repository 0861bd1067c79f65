#pragma once

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vec3.h"

namespace jf {

class Emoji;

// An invisible box in the level that acts on every non-player emoji whose body is inside it, once
// per fixed step. The box is taken once, when the guide starts: centred on the object's world
// position, sized by its local scale (rotation and the parents' scale are ignored).
class Guide : public Component {
public:
    static void describe(ComponentBuilder<Guide>& b);

    virtual void apply(Emoji& emoji) = 0;
    // Points on a face of the box count as inside.
    bool isInside(Vec3 point) const { return bounds.contains(point); }

    const Bounds& box() const { return bounds; }

    void start() override;

private:
    Bounds bounds;
};

} // namespace jf
