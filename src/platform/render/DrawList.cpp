/*
 * Collects triangles in flat vertex and index arrays, plus records saying which slice belongs to
 * which material or texture. DrawList makes one item per call, so that items can be sorted later;
 * ScreenDrawList merges neighbouring calls with the same texture and keeps the order of calls. In
 * both, stored indices count from the first vertex of their item or batch, so a reader has to add
 * firstVertex. Materials and textures are held by plain pointer and must outlive the use of the
 * list.
 */
#include "platform/render/DrawList.h"

#include <stdexcept>

namespace jf {

void DrawList::add(const Material& material, std::span<const DrawVertex> vertices, std::span<const int> indices,
                   bool doubleSided) {
    DrawVertex* v = nullptr;
    int* i = nullptr;
    // Reserves the slice first and then fills it in place. The indices need no shift, as they
    // already count from the item's first vertex.
    append(material, static_cast<std::uint32_t>(vertices.size()), static_cast<std::uint32_t>(indices.size()), &v, &i,
           doubleSided);
    std::copy(vertices.begin(), vertices.end(), v);
    for (int idx : indices) {
        // With 4 vertices the valid indices are 0..3.
        if (idx < 0 || static_cast<size_t>(idx) >= vertices.size())
            throw std::out_of_range("draw list: triangle index outside its vertices");
        *i++ = idx;
    }
}

// The two output pointers and the returned reference last only until the next add(), append() or
// clear(), since growing a vector may move its storage.
DrawItem& DrawList::append(const Material& material, std::uint32_t vertexCount, std::uint32_t indexCount,
                           DrawVertex** vertices, int** indices, bool doubleSided) {
    DrawItem item;
    item.material = &material;
    // Offsets are read before the arrays grow. Example: with 8 vertices queued, adding 4 gives
    // firstVertex 8 and an array of 12.
    item.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    item.vertexCount = vertexCount;
    item.firstIndex = static_cast<std::uint32_t>(indices_.size());
    item.indexCount = indexCount;
    item.doubleSided = doubleSided;
    // New vertices start out white at the default position and new indices at 0, until the caller
    // writes them.
    vertices_.resize(vertices_.size() + vertexCount);
    indices_.resize(indices_.size() + indexCount);
    *vertices = vertices_.data() + item.firstVertex;
    *indices = indices_.data() + item.firstIndex;
    items_.push_back(item);
    return items_.back();
}

void DrawList::clear() {
    items_.clear();
    vertices_.clear();
    indices_.clear();
}

ScreenVertex ScreenDrawList::vertex(Vec2 p, Color c, Vec2 uv) {
    ScreenVertex v;
    v.position = p;
    v.r = Color::toByte(c.r);
    v.g = Color::toByte(c.g);
    v.b = Color::toByte(c.b);
    v.a = Color::toByte(c.a);
    v.uv = uv;
    return v;
}

void ScreenDrawList::add(std::span<const ScreenVertex> vertices, std::span<const int> indices, const Texture* texture) {
    // The start of the new vertices, taken before they are inserted below.
    std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    // The indices are checked before anything is stored, so a bad one leaves the list unchanged.
    for (int idx : indices)
        if (idx < 0 || static_cast<size_t>(idx) >= vertices.size())
            throw std::out_of_range("screen draw list: triangle index outside its vertices");
    // Just the last batch is compared: joining an older one with the same texture would draw these
    // triangles beneath what was added in between.
    if (batches_.empty() || batches_.back().texture != texture) {
        Batch b;
        b.texture = texture;
        b.firstVertex = base;
        b.firstIndex = static_cast<std::uint32_t>(indices_.size());
        batches_.push_back(b);
    }
    Batch& b = batches_.back();
    // Shifts the indices from this call's vertices to the batch's. Example: in a batch starting at
    // vertex 100 with base 104, index 2 is stored as 6.
    for (int idx : indices)
        indices_.push_back(static_cast<int>(base - b.firstVertex) + idx);
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    b.vertexCount += static_cast<std::uint32_t>(vertices.size());
    b.indexCount += static_cast<std::uint32_t>(indices.size());
}

void ScreenDrawList::addRect(const Rect& rect, Color color, const Texture* texture, Rect uvRect) {
    // uvRect.y is measured from the top of the texture.
    const ScreenVertex v[4] = {
        vertex({rect.xMin(), rect.yMax()}, color, {uvRect.xMin(), uvRect.yMin()}),
        vertex({rect.xMax(), rect.yMax()}, color, {uvRect.xMax(), uvRect.yMin()}),
        vertex({rect.xMax(), rect.yMin()}, color, {uvRect.xMax(), uvRect.yMax()}),
        vertex({rect.xMin(), rect.yMin()}, color, {uvRect.xMin(), uvRect.yMax()}),
    };
    // The corners run clockwise from the upper left, and both triangles share the diagonal from
    // corner 0 to corner 2.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    add(v, idx, texture);
}

void ScreenDrawList::addGradientRect(const Rect& rect, Color top, Color bottom) {
    const ScreenVertex v[4] = {
        vertex({rect.xMin(), rect.yMax()}, top),
        vertex({rect.xMax(), rect.yMax()}, top),
        vertex({rect.xMax(), rect.yMin()}, bottom),
        vertex({rect.xMin(), rect.yMin()}, bottom),
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    // Without a texture, neighbouring gradients and plain rectangles fall into one batch.
    add(v, idx, nullptr);
}

void ScreenDrawList::clear() {
    batches_.clear();
    vertices_.clear();
    indices_.clear();
}

} // namespace jf
