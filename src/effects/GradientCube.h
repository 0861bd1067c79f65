#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace jf {

class Mesh;

// Colours its object's own mesh by vertex height: fromColor below local y = 0, toColor at or above.
// fadeTo cross-fades both colours over time.
class GradientCube : public Component {
public:
    static void describe(ComponentBuilder<GradientCube>& b);

    Color fromColor = Color::black();
    Color toColor = Color::white();

    void awake() override;
    // Rewrites the vertex colours from the two colours (one per texture coordinate).
    void refreshMesh();
    // Tweens fromColor and toColor to the targets over `duration` seconds, repainting every step.
    // Earlier fades keep running alongside.
    void fadeTo(Color targetFromColor, Color targetToColor, float duration);

    Mesh* mesh() const { return mesh_; }

private:
    Mesh* mesh_ = nullptr; // the object's own copy, held by its MeshFilter
};

} // namespace jf
