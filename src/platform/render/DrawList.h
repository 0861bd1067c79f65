#pragma once

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <cstdint>
#include <span>
#include <vector>

namespace jf {

class Material;
class Texture;

// A world-space vertex queued by a renderer.
struct DrawVertex {
    Vec3 position;
    Vec2 uv;
    Color color{1, 1, 1, 1};
};

// One queued surface: a run of vertices and triangles drawn with one material.
struct DrawItem {
    const Material* material = nullptr;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    bool doubleSided = false;
};

// What renderers hand to the camera each frame. Renderers never draw: they add world-space
// triangles here; the camera projects, sorts (render queue, then depth) and the backend draws.
class DrawList {
public:
    // Adds triangles of `material`; `indices` refer to `vertices` (0-based). Vertex colours are the
    // renderer's own (mesh colours, particle colours); the material's colours are applied later.
    void add(const Material& material, std::span<const DrawVertex> vertices, std::span<const int> indices,
             bool doubleSided = false);
    // Adds an empty item and returns a place to write `vertexCount` vertices and `indexCount`
    // indices (relative to the item's first vertex) without copying.
    DrawItem& append(const Material& material, std::uint32_t vertexCount, std::uint32_t indexCount,
                     DrawVertex** vertices, int** indices, bool doubleSided = false);

    void clear();
    const std::vector<DrawItem>& items() const { return items_; }
    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<DrawItem> items_;
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
};

// A vertex in screen pixels (origin bottom-left, y up), with an 8-bit colour and a texture
// coordinate in 0..1 (v = 0 at the top of the texture).
struct ScreenVertex {
    Vec2 position;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    Vec2 uv;
};

// Screen-space triangles drawn over every camera, in the order added (the UI canvas draws here).
class ScreenDrawList {
public:
    // `texture` may be none (plain colour); it must live until the frame has been drawn.
    void add(std::span<const ScreenVertex> vertices, std::span<const int> indices, const Texture* texture = nullptr);
    // An axis-aligned rectangle; `uvRect` picks part of the texture (v from the top).
    void addRect(const Rect& rect, Color color, const Texture* texture = nullptr, Rect uvRect = {0, 0, 1, 1});
    // A rectangle shaded from `top` at its upper edge to `bottom` at its lower edge.
    void addGradientRect(const Rect& rect, Color top, Color bottom);

    struct Batch {
        const Texture* texture = nullptr;
        std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };
    void clear();
    const std::vector<Batch>& batches() const { return batches_; }
    const std::vector<ScreenVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

    static ScreenVertex vertex(Vec2 p, Color c, Vec2 uv = {});

private:
    std::vector<Batch> batches_;
    std::vector<ScreenVertex> vertices_;
    std::vector<int> indices_;
};

} // namespace jf
