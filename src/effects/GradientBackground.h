#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"

namespace jf {

class Camera;

// Paints a two-colour gradient into the vertex colours of its object's own quad mesh, once, when
// the object starts: vertices 0 and 2 take topColor, 1 and 3 bottomColor, any others (0, 0, 0, 0).
// With fillsBars, every frame it gives the main camera's bars the gradient's colours at the top and
// the bottom of the view, so letterbox and pillarbox bars continue the background.
class GradientBackground : public Component {
public:
    static void describe(ComponentBuilder<GradientBackground>& b);

    Color topColor = Color::white();
    Color bottomColor = Color::black();
    // A level's backdrop fills the bars; a gradient used as an effect does not.
    bool fillsBars = true;

    void start() override;
    void lateUpdate() override;
    void onDisable() override;

    // The painted colour at a world height (tinted by the material), opaque.
    Color colorAt(float worldY) const;

private:
    void paintBars();

    bool painted = false;
    float topY = 0.0f, bottomY = 0.0f, planeZ = 0.0f; // world units
    Ref<Camera> barCamera;
};

} // namespace jf
