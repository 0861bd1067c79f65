#pragma once

#include "platform/core/Component.h"

#include <memory>

namespace jf {

class Mesh;

// Home of the flat rectangle builder used by the floor streaks.
class DynamicMesh : public Component {
public:
    static void describe(ComponentBuilder<DynamicMesh>& b);

    // A new mesh "ScriptedMesh": a rectangle in the local horizontal plane, 0.01 above it, from
    // (x, y) to (x + width, y + height) in x and z (y is the z of the near edge); normals up.
    static std::shared_ptr<Mesh> createMesh(float x, float y, float width, float height);
};

} // namespace jf
