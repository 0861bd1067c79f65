#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace jf {

// Paints a two-colour gradient into the vertex colours of its object's own quad mesh, once, when
// the object starts: vertices 0 and 2 take topColor, 1 and 3 bottomColor, any others (0, 0, 0, 0).
class GradientBackground : public Component {
public:
    static void describe(ComponentBuilder<GradientBackground>& b);

    Color topColor = Color::white();
    Color bottomColor = Color::black();

    void start() override;
};

} // namespace jf
