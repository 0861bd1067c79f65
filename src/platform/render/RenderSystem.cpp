/*
 * Turns the scene into finished screen triangles on the CPU: vertices from visible renderers pass
 * through the camera matrix, near clipping, culling and sorting, and the device gets only
 * triangles and rectangle fills in viewport pixels. A frame draws the cameras without a target
 * texture and then the screen layers; a camera drawn on request takes the same path. There is no
 * depth buffer, so paint order decides what is seen. Both scratch lists are members reused between
 * passes, and each pass clears its list before filling it.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>

namespace jf {
namespace {

// A vertex after the camera matrix but before the divide by w. Clipping and the outside tests work
// on this form, because a point behind the camera has no usable screen position.
struct Clip {
    float x, y, z, w; // homogeneous clip coordinates; w is the view depth
    Vec2 uv;
    Color color;
};

// Linear interpolation, t = 0 giving a and 1 giving b. It is exact for uv and colour only because
// w has not been divided out yet.
Clip lerpClip(const Clip& a, const Clip& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,     a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t, Vec2::lerp(a.uv, b.uv, t), Color::lerp(a.color, b.color, t)};
}

// Clips a triangle against the near plane (clip z >= 0); returns 0, 3 or 4 vertices.
int clipNear(const Clip in[3], Clip out[4]) {
    // Walks the three edges, keeping each inside vertex and adding a point where an edge crosses z
    // = 0. With z = 1, 1, -1 it emits vertices 0 and 1, then the crossings of edges 1-2 and 2-0:
    // four vertices in the input's winding.
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const Clip& a = in[i];
        const Clip& b = in[(i + 1) % 3];
        bool aIn = a.z >= 0.0f, bIn = b.z >= 0.0f;
        if (aIn)
            out[n++] = a;
        // The two z values lie on different sides here, so the divisor is not zero; z = 1 and -1
        // give t = 0.5.
        if (aIn != bIn)
            out[n++] = lerpClip(a, b, a.z / (a.z - b.z));
    }
    return n;
}

// A triangle in viewport pixels. Its depth comes from the triangle before clipping, so both halves
// of a clipped quad sort alike.
struct Projected {
    std::array<ScreenVertex, 3> v;
    float depth;
};

// One draw item after projection. Its range stays valid because later items only append to the
// triangle list and each sort stays inside its own range.
struct Surface {
    const Texture* texture;
    int queue;
    float depth;
    std::uint32_t first, count; // range in the projected triangle list
    int order;                  // queue position, keeps equal keys stable
};

// Divides by w and maps -1..1 onto the viewport: x / w = 0.5 with vw = 200 lands at pixel 150. The
// added colour leaves alpha alone, and opaque materials force it to 255 whatever the vertex says.
ScreenVertex toScreen(const Clip& c, float vw, float vh, const Color& mul, const Color& add, bool opaque) {
    float iw = 1.0f / c.w;
    ScreenVertex s;
    s.position = {(c.x * iw * 0.5f + 0.5f) * vw, (c.y * iw * 0.5f + 0.5f) * vh};
    Color k = c.color * mul;
    s.r = Color::toByte(k.r + add.r);
    s.g = Color::toByte(k.g + add.g);
    s.b = Color::toByte(k.b + add.b);
    s.a = opaque ? 255 : Color::toByte(k.a);
    // Mesh texture coordinates have v = 0 at the bottom of the picture; the device's at the top.
    s.uv = {std::clamp(c.uv.x, 0.0f, 1.0f), std::clamp(1.0f - c.uv.y, 0.0f, 1.0f)};
    return s;
}

PixelColor pixelColor(const ScreenVertex& v) {
    return {v.r, v.g, v.b, v.a};
}

// Checking the corners is enough, since alpha interpolated between 255s stays 255.
bool allOpaque(const Surface& s, const std::vector<Projected>& tris) {
    for (std::uint32_t i = 0; i < s.count; ++i)
        for (const ScreenVertex& v : tris[s.first + i].v)
            if (v.a != 255)
                return false;
    return true;
}

struct BoxFill {
    ScreenBox box;
    PixelColor top, bottom;
};

// Twice the triangle's area, positive when it winds counter-clockwise with y up. Callers need only
// the sign.
float signedArea(const ScreenVertex* t) {
    const Vec2 a = t[0].position, b = t[1].position, c = t[2].position;
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Two untextured triangles wound the same way that together fill an axis-aligned rectangle on
// screen once, their colour changing only from top to bottom: the rectangle and its two colours.
std::optional<BoxFill> asBox(const ScreenVertex* t0, const ScreenVertex* t1) {
    const float a0 = signedArea(t0), a1 = signedArea(t1);
    // A zero or NaN area fails both halves of the test, so degenerate triangles are refused along
    // with mixed windings.
    if (!((a0 > 0 && a1 > 0) || (a0 < 0 && a1 < 0)))
        return std::nullopt;
    float xs[2] = {t0[0].position.x, t0[0].position.x};
    float ys[2] = {t0[0].position.y, t0[0].position.y};
    for (const ScreenVertex* t : {t0, t1})
        for (int i = 0; i < 3; ++i) {
            xs[0] = std::min(xs[0], t[i].position.x);
            xs[1] = std::max(xs[1], t[i].position.x);
            ys[0] = std::min(ys[0], t[i].position.y);
            ys[1] = std::max(ys[1], t[i].position.y);
        }
    // After this, a vertex cannot be on the left and right edge at once, nor on the low and high
    // one.
    if (xs[0] == xs[1] || ys[0] == ys[1])
        return std::nullopt;
    // Each triangle must use three different corners, and the corners they leave out must be
    // opposite each other, so that together they cover the rectangle once.
    int missing[2];
    std::optional<PixelColor> top, bottom;
    for (int k = 0; k < 2; ++k) {
        unsigned used = 0;
        for (int i = 0; i < 3; ++i) {
            const ScreenVertex& v = (k == 0 ? t0 : t1)[i];
            // The comparison is exact on purpose of the match: a vertex even slightly off the
            // bounds is no corner, and the pair stays ordinary triangles.
            const bool left = v.position.x == xs[0], right = v.position.x == xs[1];
            const bool low = v.position.y == ys[0], high = v.position.y == ys[1];
            if (!(left || right) || !(low || high))
                return std::nullopt;
            // Corners are numbered by two bits, right = 1 and high = 2, so 0 is bottom-left and 3
            // is top-right.
            used |= 1u << ((right ? 1 : 0) + (high ? 2 : 0));
            // The first vertex on an edge sets its colour and later ones must equal it, which
            // rules out any change from left to right.
            std::optional<PixelColor>& edge = high ? top : bottom;
            if (edge && !(*edge == pixelColor(v)))
                return std::nullopt;
            edge = pixelColor(v);
        }
        // Fewer than three bits means two vertices sit on the same corner.
        if (std::popcount(used) != 3)
            return std::nullopt;
        // The one clear bit among the low four is the unused corner: used = 0111 gives 3.
        missing[k] = std::countr_zero(~used & 15u);
    }
    // Opposite corners differ in both bits (0 ^ 3 and 1 ^ 2 are 3). Triangles missing corners 0
    // and 1 give 1: they overlap and leave a gap.
    if ((missing[0] ^ missing[1]) != 3 || !top || !bottom)
        return std::nullopt;
    return BoxFill{{xs[0], ys[0], xs[1], ys[1]}, *top, *bottom};
}

} // namespace

// The callback captures this, so it must not run after the system is destroyed.
RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
    engine_.addSystem(Phase::Render, 100, [this](float) { renderFrame(); });
}

RenderSystem& RenderSystem::current() {
    return Engine::current().service<RenderSystem>();
}

// The lock ends on return, so the pointer is good only while another owner keeps the device alive.
RenderDevice* RenderSystem::device() const {
    auto d = device_.lock();
    return d.get();
}

int RenderSystem::screenWidth() const {
    if (RenderDevice* d = device())
        return d->outputWidth();
    return width_;
}

int RenderSystem::screenHeight() const {
    if (RenderDevice* d = device())
        return d->outputHeight();
    return height_;
}

void RenderSystem::setScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

// The stable sort keeps layers of equal order in the sequence they were added. Ids count up and
// are not reused after removal.
int RenderSystem::addScreenLayer(int order, std::function<void(ScreenDrawList&)> fill) {
    int id = nextLayerId_++;
    layers_.push_back({id, order, std::move(fill)});
    std::stable_sort(layers_.begin(), layers_.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::removeScreenLayer(int id) {
    std::erase_if(layers_, [&](const Layer& l) { return l.id == id; });
}

void RenderSystem::renderFrame() {
    // Reset before the early returns, so a skipped frame reports zeros instead of the previous
    // frame's counts.
    stats_ = {};
    if (!screenDrawing_)
        return;
    // Held until the frame ends, so renderers and layers that run meanwhile cannot cause the
    // device to be destroyed under it.
    auto hold = device_.lock();
    if (!hold)
        return;
    RenderDevice& device = *hold;
    device.collectGarbage();
    device.resetCounters();
    device.setTarget(nullptr);
    device.clear(Color::black());

    std::vector<Camera*> cameras;
    for (Component* c : engine_.walk())
        if (auto* cam = componentCast<Camera>(c); cam && cam->isActiveAndEnabled() && !cam->targetTexture())
            cameras.push_back(cam);
    // Higher depth is painted later and so lies on top; equal depths keep the order of the walk.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* cam : cameras)
        drawCamera(*cam, device, false);

    // The last camera may have left a smaller viewport; setting the target again restores the
    // whole screen for the layers.
    device.setTarget(nullptr);
    auto layers = layers_; // a layer may add or remove layers
    for (const Layer& layer : layers) {
        screenScratch_.clear();
        try {
            // Nothing is drawn until fill returns, so a layer that throws is left out whole and
            // the next ones still draw.
            layer.fill(screenScratch_);
        } catch (const std::exception& e) {
            Log::error(std::string("screen layer: ") + e.what());
            continue;
        }
        for (const auto& b : screenScratch_.batches()) {
            const auto vertices = std::span(screenScratch_.vertices()).subspan(b.firstVertex, b.vertexCount);
            const auto indices = std::span(screenScratch_.indices()).subspan(b.firstIndex, b.indexCount);
            if (fastFill_ && !b.texture) {
                drawUntexturedScreenTriangles(device, vertices, indices);
                continue;
            }
            device.drawTriangles(vertices, indices, b.texture);
            stats_.triangles += static_cast<int>(b.indexCount / 3);
        }
    }
    stats_.drawCalls = device.drawCalls();
}

void RenderSystem::drawUntexturedScreenTriangles(RenderDevice& device, std::span<const ScreenVertex> vertices,
                                                 std::span<const int> indices) {
    // Triangles that form no rectangle gather here, three vertices each, while their opacity stays
    // the same. Paint order is kept because the run is flushed before anything else is drawn.
    std::vector<ScreenVertex> run;
    bool runOpaque = false;
    auto flush = [&] {
        if (run.empty())
            return;
        std::vector<int> idx(run.size());
        for (std::size_t i = 0; i < idx.size(); ++i)
            idx[i] = static_cast<int>(i);
        device.drawTriangles(run, idx, nullptr, runOpaque);
        stats_.triangles += static_cast<int>(run.size() / 3);
        run.clear();
    };
    const std::size_t count = indices.size() / 3;
    for (std::size_t t = 0; t < count; ++t) {
        ScreenVertex tri[6];
        for (int i = 0; i < 3; ++i)
            tri[i] = vertices[static_cast<std::size_t>(indices[3 * t + i])];
        // Two triangles in a row that make a rectangle are filled as one.
        if (t + 1 < count) {
            for (int i = 0; i < 3; ++i)
                tri[3 + i] = vertices[static_cast<std::size_t>(indices[3 * (t + 1) + i])];
            if (auto box = asBox(tri, tri + 3)) {
                // Counts equal index pairs: 0,1,2 with 0,2,3 gives 2, six separate vertices give
                // 0. The device needs this because it rounds the two cases to pixels differently.
                int shared = 0;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        shared += indices[3 * t + i] == indices[3 * (t + 1) + j] ? 1 : 0;
                // Earlier triangles must reach the device first, or they would be painted over the
                // rectangle.
                flush();
                device.fillBox(box->box, box->top, box->bottom, shared == 2);
                ++stats_.boxes;
                // Together with the loop's own step this passes over both triangles of the pair.
                ++t;
                continue;
            }
        }
        // Fully transparent triangles change no pixel.
        if (tri[0].a == 0 && tri[1].a == 0 && tri[2].a == 0) {
            ++stats_.hidden;
            continue;
        }
        const bool opaque = tri[0].a == 255 && tri[1].a == 255 && tri[2].a == 255;
        // The opaque flag applies to a whole draw call, so a change of opacity ends the run.
        if (opaque != runOpaque)
            flush();
        runOpaque = opaque;
        run.insert(run.end(), tri, tri + 3);
    }
    flush();
}

void RenderSystem::renderCamera(Camera& camera) {
    RenderDevice* device = this->device();
    if (!device)
        throw std::runtime_error("cannot render camera " + camera.gameObject().name() +
                                 ": no display is attached (create a window or headless display first)");
    // The screen becomes the target again afterwards, so later drawing does not land in this
    // camera's texture.
    drawCamera(camera, *device, camera.targetTexture() != nullptr);
    device->setTarget(nullptr);
}

void RenderSystem::fillBars(const Camera& camera, RenderDevice& device) {
    std::vector<Rect> bars = camera.barRects();
    if (bars.empty())
        return;
    const Rect view = camera.pixelRect();
    const Color top = camera.barTopColor(), bottom = camera.barBottomColor();
    screenScratch_.clear();
    for (Rect bar : bars) {
        // Decided before the bar grows: a bar starting at the view's top edge would otherwise
        // begin one pixel lower and no longer count as above.
        const bool above = bar.y >= view.yMax(), below = bar.yMax() <= view.y;
        // One pixel under the view's edge, which the view then paints over, so no unpainted seam
        // stays where the edge falls between pixels.
        if (bar.x > 0.0f)
            bar.x -= 1.0f;
        if (bar.y > 0.0f)
            bar.y -= 1.0f;
        // Makes up for the shift, or pushes out the far edge if there was none: 100..150 becomes
        // 99..150, and 0..50 becomes 0..51.
        bar.width += 1.0f;
        bar.height += 1.0f;
        if (above)
            screenScratch_.addRect(bar, top);
        else if (below)
            screenScratch_.addRect(bar, bottom);
        else
            screenScratch_.addGradientRect(bar, top, bottom);
    }
    // Bars are given in pixels of the whole screen; drawCamera sets the camera's own viewport
    // after this.
    device.resetViewport();
    for (const auto& b : screenScratch_.batches())
        device.drawTriangles(std::span(screenScratch_.vertices()).subspan(b.firstVertex, b.vertexCount),
                             std::span(screenScratch_.indices()).subspan(b.firstIndex, b.indexCount), b.texture);
}

void RenderSystem::drawCamera(Camera& camera, RenderDevice& device, bool toTexture) {
    device.setTarget(toTexture ? camera.targetTexture().get() : nullptr);
    Rect px = camera.pixelRect();
    if (px.width < 1.0f || px.height < 1.0f)
        return;
    // Bars go first so that the view covers their extra pixel. Cameras that do not clear to a
    // colour leave them out and keep what is already on the screen.
    if (!toTexture && camera.clearFlags == Camera::ClearFlags::SolidColor)
        fillBars(camera, device);
    device.setViewport(px);
    ++stats_.cameras;

    worldScratch_.clear();
    for (Component* c : engine_.walk()) {
        auto* r = componentCast<Renderer>(c);
        if (!r || !r->isVisible())
            continue;
        // A renderer that throws is logged, and the remaining ones are still drawn.
        try {
            r->draw(worldScratch_, camera);
        } catch (const std::exception& e) {
            Log::error("drawing " + r->gameObject().name() + ": " + e.what());
        }
    }

    const Mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const float vw = px.width, vh = px.height;
    std::vector<Clip> clip;
    std::vector<Projected> tris;
    std::vector<Surface> surfaces;
    const auto& verts = worldScratch_.vertices();
    const auto& idx = worldScratch_.indices();
    int order = 0;
    for (const DrawItem& item : worldScratch_.items()) {
        const Material& m = *item.material;
        const Color mul = m.color();
        const Color add = m.getColor("_EmissionColor");
        const bool opaque = m.renderMode() == RenderMode::Opaque;
        // Each vertex is transformed once here, however many triangles index it. The array holds
        // just this item, so the item's indices count from its own first vertex.
        clip.resize(item.vertexCount);
        for (std::uint32_t i = 0; i < item.vertexCount; ++i) {
            const DrawVertex& v = verts[item.firstVertex + i];
            float w = 0.0f;
            Vec3 p = viewProj.transformPointW(v.position, w);
            clip[i] = {p.x, p.y, p.z, w, v.uv, v.color};
        }
        Surface s{m.mainTexture().get(), m.renderQueue(), 0.0f, static_cast<std::uint32_t>(tris.size()), 0, order++};
        double depthSum = 0.0;
        for (std::uint32_t t = 0; t + 2 < item.indexCount; t += 3) {
            Clip in[3] = {clip[idx[item.firstIndex + t]], clip[idx[item.firstIndex + t + 1]],
                          clip[idx[item.firstIndex + t + 2]]};
            // Whole triangle outside one side of the view: skip before any other work.
            if ((in[0].x > in[0].w && in[1].x > in[1].w && in[2].x > in[2].w) ||
                (in[0].x < -in[0].w && in[1].x < -in[1].w && in[2].x < -in[2].w) ||
                (in[0].y > in[0].w && in[1].y > in[1].w && in[2].y > in[2].w) ||
                (in[0].y < -in[0].w && in[1].y < -in[1].w && in[2].y < -in[2].w) ||
                (in[0].z > in[0].w && in[1].z > in[1].w && in[2].z > in[2].w))
                continue;
            Clip poly[4];
            // The tests above leave out the near side, because a triangle crossing it has to be
            // cut rather than skipped.
            int n = clipNear(in, poly);
            if (n < 3)
                continue;
            ScreenVertex sv[4];
            for (int i = 0; i < n; ++i)
                sv[i] = toScreen(poly[i], vw, vh, mul, add, opaque);
            // Front faces wind clockwise on screen (y up): negative signed area.
            Vec2 a = sv[0].position, b = sv[1].position, c = sv[2].position;
            // A clipped quad is flat and keeps its winding, so its first three corners decide for
            // both halves.
            float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (!item.doubleSided && area >= 0.0f)
                continue;
            float depth = (in[0].w + in[1].w + in[2].w) / 3.0f;
            depthSum += depth;
            tris.push_back({{sv[0], sv[1], sv[2]}, depth});
            // Splits the quad along the diagonal from corner 0 to corner 2.
            if (n == 4)
                tris.push_back({{sv[0], sv[2], sv[3]}, depth});
        }
        s.count = static_cast<std::uint32_t>(tris.size()) - s.first;
        if (s.count == 0)
            continue;
        s.depth = static_cast<float>(depthSum / s.count);
        // Without a depth buffer each surface is painted back to front.
        std::stable_sort(tris.begin() + s.first, tris.end(),
                         [](const Projected& x, const Projected& y) { return x.depth > y.depth; });
        surfaces.push_back(s);
    }
    // Queue outranks depth: queue 1 at depth 3 is painted before queue 2 at depth 9. Within a
    // queue far surfaces come first, and ties keep the order of the draw list.
    std::stable_sort(surfaces.begin(), surfaces.end(), [](const Surface& a, const Surface& b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (a.depth != b.depth)
            return a.depth > b.depth;
        return a.order < b.order;
    });

    // Surfaces that are screen rectangles are filled as rows; the last opaque one that covers the
    // whole viewport hides the clear and everything drawn before it.
    std::vector<std::optional<BoxFill>> boxes(surfaces.size());
    std::size_t firstShown = 0;
    bool covered = false;
    if (fastFill_) {
        for (std::size_t i = 0; i < surfaces.size(); ++i) {
            const Surface& s = surfaces[i];
            if (s.count == 2 && !s.texture)
                boxes[i] = asBox(tris[s.first].v.data(), tris[s.first + 1].v.data());
            if (boxes[i] && boxes[i]->top.a == 255 && boxes[i]->bottom.a == 255 &&
                device.coversViewport(boxes[i]->box, false)) {
                // Later matches overwrite earlier ones: if surfaces 1 and 3 both cover the view,
                // drawing starts at 3 and three surfaces count as hidden.
                firstShown = i;
                covered = true;
            }
        }
    }
    if (camera.clearFlags == Camera::ClearFlags::SolidColor && !covered)
        device.clear(camera.backgroundColor);
    stats_.hidden += static_cast<int>(firstShown);

    std::vector<ScreenVertex> batch;
    std::vector<int> batchIdx;
    const Texture* batchTex = nullptr;
    bool batchOpaque = false;
    // Neighbouring surfaces with the same texture and opacity share one draw call. Only neighbours
    // may be joined, since regrouping would break the back-to-front order.
    auto flush = [&] {
        if (batch.empty())
            return;
        device.drawTriangles(batch, batchIdx, batchTex, batchOpaque);
        stats_.triangles += static_cast<int>(batchIdx.size() / 3);
        batch.clear();
        batchIdx.clear();
    };
    for (std::size_t i = firstShown; i < surfaces.size(); ++i) {
        const Surface& s = surfaces[i];
        if (boxes[i]) {
            // What was batched lies behind this rectangle and must be drawn before it.
            flush();
            // The last argument is false because world triangles are sent with three vertices of
            // their own, without shared corners.
            device.fillBox(boxes[i]->box, boxes[i]->top, boxes[i]->bottom, false);
            ++stats_.boxes;
            continue;
        }
        const bool opaque = fastFill_ && !s.texture && allOpaque(s, tris);
        if (s.texture != batchTex || opaque != batchOpaque)
            flush();
        batchTex = s.texture;
        batchOpaque = opaque;
        for (std::uint32_t k = 0; k < s.count; ++k) {
            const Projected& p = tris[s.first + k];
            for (const ScreenVertex& v : p.v) {
                // The index is taken before the vertex is added, so it names the slot that vertex
                // is about to fill.
                batchIdx.push_back(static_cast<int>(batch.size()));
                batch.push_back(v);
            }
        }
    }
    // The last batch has no following surface to trigger its drawing.
    flush();
}

} // namespace jf
