#pragma once

#include "platform/content/Template.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

#include <string>

namespace jf {

class GameObject;
class Transform;

// Geometry shared by the border builders.
namespace border_pieces {

// A turn about z only that points +x along (dx, dy).
Quat rotationAlong(float dx, float dy);

// A copy of `prefab` under `parent`, placed at a world position and rotation, whose root box collider
// is `length` long in x (y and z as the template has them). Throws when the template is unset or its
// root has no box collider; `owner` names the builder in the message.
GameObject& placeBox(const Prefab& prefab, Transform& parent, Vec3 center, Quat rotation, float length,
                     const std::string& owner);

// A copy of the line template under `parent` drawing exactly the two points a and b. Throws when the
// template is unset or its root has no line renderer.
GameObject& placeLine(const Prefab& prefab, Transform& parent, Vec3 a, Vec3 b, const std::string& owner);

} // namespace border_pieces
} // namespace jf
