/*
 * Holds mesh geometry as parallel arrays together with data derived from it: new vertices refresh
 * the bounds at once, while normals are computed only on request. Vertices must be set before
 * triangles, because indices are checked against the current vertex count.
 */
#include "platform/render/Mesh.h"

#include <stdexcept>
#include <string>

namespace jf {

// The version is not copied; a clone counts its own changes from 0.
std::shared_ptr<Mesh> Mesh::clone() const {
    auto m = std::make_shared<Mesh>(name());
    m->vertices_ = vertices_;
    m->uv_ = uv_;
    m->colors_ = colors_;
    m->triangles_ = triangles_;
    m->normals_ = normals_;
    m->bounds_ = bounds_;
    return m;
}

void Mesh::setVertices(std::vector<Vec3> vertices) {
    vertices_ = std::move(vertices);
    recalculateBounds();
    ++version_;
}

void Mesh::setUv(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    ++version_;
}

void Mesh::setColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    ++version_;
}

void Mesh::setTriangles(std::vector<int> triangles) {
    // Both checks come before the assignment, so a throw leaves the old triangles in place.
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument("mesh " + name() + ": triangle list length " + std::to_string(triangles.size()) +
                                    " is not a multiple of 3");
    for (int i : triangles)
        if (i < 0 || i >= vertexCount())
            throw std::out_of_range("mesh " + name() + ": triangle index " + std::to_string(i) + " outside 0.." +
                                    std::to_string(vertexCount() - 1));
    triangles_ = std::move(triangles);
    ++version_;
}

void Mesh::recalculateNormals() {
    normals_.assign(vertices_.size(), Vec3{});
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // Left unnormalised, the cross product is as long as twice the triangle's area, so larger
        // faces weigh more in the sum.
        Vec3 n = Vec3::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (Vec3& n : normals_)
        n = n.normalized();
    ++version_;
}

void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of the box unless the mesh
    // reaches it.
    Vec3 mn = vertices_[0], mx = vertices_[0];
    for (const Vec3& v : vertices_) {
        mn = Vec3::min(mn, v);
        mx = Vec3::max(mx, v);
    }
    bounds_ = Bounds::fromMinMax(mn, mx);
}

void Mesh::clear() {
    vertices_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    normals_.clear();
    bounds_ = {};
    ++version_;
}

} // namespace jf
