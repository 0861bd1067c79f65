#pragma once

#include "platform/core/Object.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jf {

// Triangle mesh in its own (local) space: positions, one texture coordinate and one colour per
// vertex, and a triangle index list (three indices a triangle). Front faces wind clockwise when
// seen from the side they face (normal = cross(b - a, c - a), left-handed). Vertex colours may be
// missing (drawn white) or shorter than the vertex list (the rest drawn white).
class Mesh : public Object {
public:
    Mesh() = default;
    explicit Mesh(std::string name) { setName(std::move(name)); }

    // A copy with the same data and name, for per-object meshes.
    std::shared_ptr<Mesh> clone() const;

    // Shared built-in meshes: "quad", "box", "disc", "roundedBox", "spike", "ring". Unknown names
    // return none. The instances are shared: clone before changing one.
    static std::shared_ptr<Mesh> builtin(std::string_view name);
    static std::vector<std::string> builtinNames();

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<Vec3>& normals() const { return normals_; }

    // Setting vertices recalculates the bounds.
    void setVertices(std::vector<Vec3> vertices);
    void setUv(std::vector<Vec2> uv);
    void setColors(std::vector<Color> colors);
    // Throws std::out_of_range when an index is negative or not below vertexCount().
    void setTriangles(std::vector<int> triangles);
    // Per-vertex normals: the normalised sum of the face normals of the triangles using each vertex.
    void recalculateNormals();
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void clear();

    // Bumped on every change, so cached GPU or bounds data know to refresh.
    unsigned version() const { return version_; }

private:
    std::vector<Vec3> vertices_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<int> triangles_;
    std::vector<Vec3> normals_;
    Bounds bounds_;
    unsigned version_ = 0;
};

} // namespace jf
