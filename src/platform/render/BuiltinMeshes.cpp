#include "platform/math/Mathf.h"
#include "platform/render/Mesh.h"

#include <cmath>
#include <map>
#include <mutex>

namespace jf {
namespace {

// Collects flat-shaded geometry: each face gets its own vertices.
struct Builder {
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<int> t;

    int add(Vec3 p, Vec2 tex) {
        v.push_back(p);
        uv.push_back(tex);
        return static_cast<int>(v.size()) - 1;
    }
    void tri(int a, int b, int c) { t.insert(t.end(), {a, b, c}); }

    std::shared_ptr<Mesh> make(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->setVertices(std::move(v));
        m->setUv(std::move(uv));
        m->setTriangles(std::move(t));
        m->recalculateNormals();
        return m;
    }
};

// A face of a unit box seen from outside: `n` its normal, `up` the direction that looks up on it.
void boxFace(Builder& b, Vec3 n, Vec3 up) {
    Vec3 forward = -n;
    Vec3 right = Vec3::cross(up, forward);
    Vec3 c = n * 0.5f;
    int tl = b.add(c - right * 0.5f + up * 0.5f, {0, 1});
    int tr = b.add(c + right * 0.5f + up * 0.5f, {1, 1});
    int br = b.add(c + right * 0.5f - up * 0.5f, {1, 0});
    int bl = b.add(c - right * 0.5f - up * 0.5f, {0, 0});
    b.tri(tl, tr, br);
    b.tri(tl, br, bl);
}

std::shared_ptr<Mesh> makeQuad() {
    // Vertices 0 and 2 along the top edge, 1 and 3 along the bottom, so a two-colour gradient that
    // paints 0 and 2 with one colour shades the quad from top to bottom. Faces -z (the camera).
    Builder b;
    b.add({-0.5f, 0.5f, 0}, {0, 1});
    b.add({-0.5f, -0.5f, 0}, {0, 0});
    b.add({0.5f, 0.5f, 0}, {1, 1});
    b.add({0.5f, -0.5f, 0}, {1, 0});
    b.tri(0, 2, 3);
    b.tri(0, 3, 1);
    return b.make("Quad");
}

std::shared_ptr<Mesh> makeBox() {
    Builder b;
    boxFace(b, {0, 0, -1}, {0, 1, 0});
    boxFace(b, {0, 0, 1}, {0, 1, 0});
    boxFace(b, {1, 0, 0}, {0, 1, 0});
    boxFace(b, {-1, 0, 0}, {0, 1, 0});
    boxFace(b, {0, 1, 0}, {0, 0, 1});
    boxFace(b, {0, -1, 0}, {0, 0, -1});
    return b.make("Cube");
}

// Flat in the xy plane, facing -z, radius 0.5, texture spread over the disc's square.
std::shared_ptr<Mesh> makeDisc() {
    constexpr int SEGMENTS = 32;
    Builder b;
    int centre = b.add({0, 0, 0}, {0.5f, 0.5f});
    for (int i = 0; i < SEGMENTS; ++i) {
        float a = -static_cast<float>(i) / SEGMENTS * 2.0f * mathf::PI; // clockwise seen from -z
        Vec3 p{0.5f * std::cos(a), 0.5f * std::sin(a), 0};
        b.add(p, {0.5f + p.x, 0.5f + p.y});
    }
    for (int i = 0; i < SEGMENTS; ++i)
        b.tri(centre, 1 + i, 1 + (i + 1) % SEGMENTS);
    return b.make("Disc");
}

std::shared_ptr<Mesh> makeRing() {
    constexpr int SEGMENTS = 48;
    constexpr float INNER = 0.4f, OUTER = 0.5f;
    Builder b;
    for (int i = 0; i < SEGMENTS; ++i) {
        float a = -static_cast<float>(i) / SEGMENTS * 2.0f * mathf::PI;
        float c = std::cos(a), s = std::sin(a);
        b.add({OUTER * c, OUTER * s, 0}, {0.5f + OUTER * c, 0.5f + OUTER * s});
        b.add({INNER * c, INNER * s, 0}, {0.5f + INNER * c, 0.5f + INNER * s});
    }
    for (int i = 0; i < SEGMENTS; ++i) {
        int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * ((i + 1) % SEGMENTS), i1 = o1 + 1;
        b.tri(o0, o1, i1);
        b.tri(o0, i1, i0);
    }
    return b.make("Ring");
}

// A 1 x 1 x 1 box whose four edges along z are rounded (radius 0.15): platforms and buttons.
std::shared_ptr<Mesh> makeRoundedBox() {
    constexpr float R = 0.15f, H = 0.5f;
    constexpr int CORNER_STEPS = 6;
    // Outline in the xy plane, clockwise seen from -z (decreasing angle), starting top-right corner.
    std::vector<Vec2> outline;
    const Vec2 centres[4] = {{H - R, H - R}, {H - R, -(H - R)}, {-(H - R), -(H - R)}, {-(H - R), H - R}};
    for (int c = 0; c < 4; ++c) {
        float start = mathf::PI * 0.5f - static_cast<float>(c) * mathf::PI * 0.5f;
        for (int s = 0; s <= CORNER_STEPS; ++s) {
            float a = start - static_cast<float>(s) / CORNER_STEPS * mathf::PI * 0.5f;
            outline.push_back(centres[c] + Vec2{std::cos(a), std::sin(a)} * R);
        }
    }
    const int n = static_cast<int>(outline.size());
    Builder b;
    int front = b.add({0, 0, -H}, {0.5f, 0.5f});
    for (const Vec2& p : outline)
        b.add({p.x, p.y, -H}, {0.5f + p.x, 0.5f + p.y});
    for (int i = 0; i < n; ++i)
        b.tri(front, front + 1 + i, front + 1 + (i + 1) % n);
    int back = b.add({0, 0, H}, {0.5f, 0.5f});
    for (const Vec2& p : outline)
        b.add({p.x, p.y, H}, {0.5f - p.x, 0.5f + p.y});
    for (int i = 0; i < n; ++i)
        b.tri(back, back + 1 + (i + 1) % n, back + 1 + i);
    for (int i = 0; i < n; ++i) {
        Vec2 p = outline[i], q = outline[(i + 1) % n];
        float u0 = static_cast<float>(i) / n, u1 = static_cast<float>(i + 1) / n;
        int a = b.add({p.x, p.y, -H}, {u0, 0});
        int c = b.add({q.x, q.y, -H}, {u1, 0});
        int d = b.add({q.x, q.y, H}, {u1, 1});
        int e = b.add({p.x, p.y, H}, {u0, 1});
        b.tri(a, e, d);
        b.tri(a, d, c);
    }
    return b.make("RoundedBox");
}

// A four-sided pyramid on a 1 x 1 base at y = -0.5 with its point at y = 0.5.
std::shared_ptr<Mesh> makeSpike() {
    Builder b;
    const Vec3 apex{0, 0.5f, 0};
    const Vec3 base[4] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        Vec3 p = base[i], q = base[(i + 1) % 4];
        int a = b.add(apex, {0.5f, 1});
        int c = b.add(q, {1, 0});
        int d = b.add(p, {0, 0});
        b.tri(a, c, d);
    }
    int b0 = b.add(base[0], {0, 0});
    int b1 = b.add(base[1], {1, 0});
    int b2 = b.add(base[2], {1, 1});
    int b3 = b.add(base[3], {0, 1});
    b.tri(b0, b1, b2);
    b.tri(b0, b2, b3);
    return b.make("Spike");
}

using Factory = std::shared_ptr<Mesh> (*)();
const std::map<std::string, Factory, std::less<>>& factories() {
    static const std::map<std::string, Factory, std::less<>> f = {
        {"quad", makeQuad},   {"box", makeBox}, {"disc", makeDisc}, {"ring", makeRing}, {"roundedBox", makeRoundedBox},
        {"spike", makeSpike},
    };
    return f;
}

} // namespace

std::shared_ptr<Mesh> Mesh::builtin(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    auto f = factories().find(name);
    if (f == factories().end())
        return nullptr;
    auto mesh = f->second();
    cache.emplace(std::string(name), mesh);
    return mesh;
}

std::vector<std::string> Mesh::builtinNames() {
    std::vector<std::string> names;
    for (auto& [n, f] : factories())
        names.push_back(n);
    return names;
}

} // namespace jf
