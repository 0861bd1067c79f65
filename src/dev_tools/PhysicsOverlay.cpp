/*
 * Draws the state of the physics over the game picture and times the steps and the drawing. While
 * shown, lateUpdate() has collect() build a plain-data snapshot, and draw(), bounds() and the
 * panel's counts read that snapshot, not the live simulation. setShown() is the switch: it hands
 * the material to the renderer and installs timing systems and a screen layer, or takes all of
 * them down again. The timing systems work in pairs placed before and after the measured work and
 * pass time points and sums through members, so their order numbers matter.
 */
#include "dev_tools/PhysicsOverlay.h"

#include "level_elements/Checkpoint.h"
#include "level_elements/FinishCheckpoint.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/softbody/SoftBodyCollider.h"
#include "platform/softbody/SoftBodySolver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace jf {
namespace {

using Kind = OverlayShapes::Kind;

constexpr int CIRCLE_SEGMENTS = 16;
constexpr int PARTICLE_SEGMENTS = 6;
constexpr int PANEL_ORDER = 1000;   // screen layer above the UI canvases (100)
constexpr int OVERLAY_QUEUE = 5000; // after every world material, so it is drawn on top

// The legend in fillPanel() and the lines in draw() both take their colours from here, so the two
// cannot disagree. The return after the switch covers a value outside the enum.
Color kindColor(Kind kind) {
    switch (kind) {
    case Kind::Static:
        return {0.25f, 1.0f, 0.25f};
    case Kind::RigidBody:
        return {1.0f, 0.55f, 0.0f};
    case Kind::Trigger:
        return {1.0f, 0.25f, 1.0f};
    case Kind::Finish:
        return {1.0f, 1.0f, 0.1f};
    case Kind::SolverShape:
        return {0.0f, 0.9f, 1.0f};
    }
    return Color::white();
}

const Color PARTICLE_COLOR{1.0f, 1.0f, 1.0f};
const Color CONTACT_COLOR{1.0f, 0.15f, 0.15f};
const Color CHECKPOINT_COLOR{0.35f, 0.6f, 1.0f};

// Mirrored objects have negative scales, while the outlines need plain magnitudes.
Vec3 absVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Appends points of an arc that lies in the z plane of `centre`. A full turn gets `segments`
// points, because the caller draws it as a closed loop and the last edge comes from there. A
// partial arc gets one more so that both of its ends are present: 8 segments over half a circle
// give 9 points.
void addCircle(std::vector<Vec3>& out, Vec3 centre, float radius, int segments, float from = 0.0f,
               float to = 2.0f * mathf::PI) {
    const bool full = to - from >= 2.0f * mathf::PI - 1e-4f;
    const int points = full ? segments : segments + 1;
    for (int i = 0; i < points; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back(centre + Vec3{std::cos(a), std::sin(a), 0.0f} * radius);
    }
}

// The outline in the level's plane (z through the shape's centre) of a collider as the solver would
// see it, grown by `grow` world units; the level plays in x and y, so that is what the camera shows.
std::vector<Vec3> outlineOf(const Collider& shape, float grow) {
    const Transform& t = shape.transform();
    const Vec3 scale = absVec(t.lossyScale());
    const Vec3 centre = t.transformPoint(shape.center);
    const Quat rotation = t.rotation();
    std::vector<Vec3> points;
    if (const auto* box = componentCast<BoxCollider>(&shape)) {
        // Half extents: size (2, 1, 1) at scale (3, 1, 1) gives h.x = 3 and h.y = 0.5. `grow` is
        // added after the scaling, so it stays in world units whatever the object's scale.
        const Vec3 h = Vec3::scale(absVec(box->size), scale) * 0.5f + Vec3{grow, grow, grow};
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
            points.push_back(centre + rotation * Vec3{c[0] * h.x, c[1] * h.y, 0.0f});
    } else if (const auto* sphere = componentCast<SphereCollider>(&shape)) {
        // The outline stays round under uneven scale, with the largest axis deciding: radius 0.5
        // at scale (1, 3, 2) gives 1.5.
        addCircle(points, centre, std::fabs(sphere->radius) * std::max({scale.x, scale.y, scale.z}) + grow,
                  CIRCLE_SEGMENTS);
    } else if (const auto* capsule = componentCast<CapsuleCollider>(&shape)) {
        // Used as an index into the scale and the direction vector below, so it has to stay within
        // 0 to 2.
        const int axis = std::clamp(capsule->direction, 0, 2);
        // The modulo picks the two axes across the capsule: for axis 1 (y) they are 2 (z) and 0
        // (x).
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float radius = std::fabs(capsule->radius) * across;
        // Distance from the centre to the centre of each round cap, since the height includes the
        // caps: height 2 and radius 0.5 at scale 1 give 0.5. A height below the diameter gives 0,
        // and the capsule is then drawn as a circle.
        const float half = std::max(0.0f, 0.5f * std::fabs(capsule->height) * scale[axis] - radius);
        Vec3 local;
        local[axis] = 1.0f;
        Vec3 dir = rotation * local;
        // Projects the axis onto the level's plane. `len` is 1 for a capsule lying in the plane
        // and nears 0 for one pointing along z, which looks like a circle from the front and has
        // no direction to normalise.
        dir.z = 0.0f;
        const float len = dir.length();
        if (len < 1e-4f || half <= 0.0f) {
            addCircle(points, centre, radius + grow, CIRCLE_SEGMENTS);
        } else {
            dir = dir / len;
            const float a = std::atan2(dir.y, dir.x);
            // The caps move together as the capsule tilts out of the plane: half = 0.5 with len =
            // 0.6 puts them 0.3 from the centre.
            const Vec3 end = dir * (half * len);
            // Two half circles, the second starting at the angle where the first stops. For an
            // upright capsule (a = 90 degrees) the first runs from 0 to 180 over the top and the
            // second from 180 to 360 under the bottom. The straight sides are the edges that join
            // the arcs when the loop is closed, so the order of the two calls matters.
            addCircle(points, centre + end, radius + grow, CIRCLE_SEGMENTS / 2, a - mathf::PI / 2, a + mathf::PI / 2);
            addCircle(points, centre - end, radius + grow, CIRCLE_SEGMENTS / 2, a + mathf::PI / 2,
                      a + 3 * mathf::PI / 2);
        }
    }
    // Still empty for a collider of another type; collect() leaves such a shape out.
    return points;
}

std::string milliseconds(const char* label, double ms) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s %.2f ms", label, ms);
    return buf;
}

} // namespace

int OverlayShapes::count(Kind kind) const {
    return static_cast<int>(
        std::count_if(outlines.begin(), outlines.end(), [&](const Outline& o) { return o.kind == kind; }));
}

// The material is made once and kept by the component; setShown() lends it to sharedMaterial.
// Being double-sided, it shows a strip whichever way its triangles wind.
PhysicsOverlay::PhysicsOverlay() : material_(std::make_shared<Material>(Color::white())) {
    material_->setRenderQueue(OVERLAY_QUEUE);
    material_->doubleSided = true;
}

OverlayShapes PhysicsOverlay::collect(Engine& engine) {
    OverlayShapes shapes;
    const std::vector<Component*> walk = engine.walk(); // copied: nothing here may change it
    for (Component* c : walk) {
        if (!c->isActiveAndEnabled())
            continue;
        if (const auto* shape = componentCast<Collider>(c)) {
            Kind kind = Kind::Static;
            // The first match wins: a trigger below a FinishCheckpoint counts as Finish, and a
            // trigger on a rigid body counts as Trigger.
            if (shape->gameObject().getComponentInParent<FinishCheckpoint>())
                kind = Kind::Finish;
            else if (shape->isTrigger)
                kind = Kind::Trigger;
            else if (shape->attachedRigidbody())
                kind = Kind::RigidBody;
            if (auto points = outlineOf(*shape, 0.0f); !points.empty())
                shapes.outlines.push_back({kind, std::move(points)});
        } else if (const auto* solid = componentCast<SoftBodyCollider>(c)) {
            // The solver's shape comes from the collider on the same object, so one object can
            // give two outlines: its own from the branch above and this one, grown by the
            // thickness. A negative thickness counts as 0.
            if (const Collider* own = solid->gameObject().getComponent<Collider>(); own && own->isActiveAndEnabled())
                if (auto points = outlineOf(*own, std::max(0.0f, solid->thickness)); !points.empty())
                    shapes.outlines.push_back({Kind::SolverShape, std::move(points)});
        } else if (const auto* solver = componentCast<SoftBodySolver>(c)) {
            const ParticleSolver& core = solver->core();
            const auto positions = core.positions();
            // Slots without a body are skipped, so the collected list is packed and a position in
            // it is not the solver's particle index.
            for (int i = 0; i < core.capacity(); ++i) {
                if (core.particleBody(i).isNull())
                    continue;
                const Float4& p = positions[static_cast<size_t>(i)];
                shapes.particles.push_back({{p.x, p.y, p.z}, core.particleRadius(i)});
            }
            for (const SolverContact& contact : core.contacts())
                shapes.contacts.push_back({contact.point, contact.normal});
        } else if (componentCast<Checkpoint>(c)) {
            shapes.checkpoints.push_back(c->transform().position());
        }
    }
    return shapes;
}

// The early return keeps the hooks balanced: showing twice in a row would otherwise register a
// second set of systems and overwrite the id of the first screen layer. draw() tests
// sharedMaterial, so clearing it is what stops the world lines.
void PhysicsOverlay::setShown(bool shown) {
    if (shown == shown_)
        return;
    shown_ = shown;
    if (shown_) {
        sharedMaterial = material_;
        addHooks();
    } else {
        sharedMaterial = nullptr;
        removeHooks();
        shapes_ = {};
        panelTextures_.clear();
    }
}

void PhysicsOverlay::addHooks() {
    Engine& engine = Engine::current();
    // Forget the time before hiding. Otherwise the first frame time after showing again would span
    // the whole hidden period, and the sums could hold steps from back then.
    haveFrameStart_ = false;
    drawMs_ = -1;
    stepAccumulated_ = 0;
    stepsAccumulated_ = 0;
    // Around the soft-body (100) and rigid-body (200) systems of each fixed step, and the drawing (100).
    systems_.push_back(engine.addSystem(Phase::FixedStep, 99, [this](float) { stepStart_ = Clock::now(); }));
    // Several fixed steps may fall into one frame, so their times add up: three steps of 2 ms are
    // shown as 6 ms and 3 steps.
    systems_.push_back(engine.addSystem(Phase::FixedStep, PhysicsWorld::SYSTEM_ORDER + 1, [this](float) {
        stepAccumulated_ += std::chrono::duration<double, std::milli>(Clock::now() - stepStart_).count();
        ++stepsAccumulated_;
    }));
    // Frame time runs from the start of one render phase to the start of the next. The first call
    // after showing has no predecessor, so it only records the start.
    systems_.push_back(engine.addSystem(Phase::Render, 99, [this](float) {
        const Clock::time_point now = Clock::now();
        if (haveFrameStart_)
            frameMs_ = std::chrono::duration<double, std::milli>(now - lastFrameStart_).count();
        lastFrameStart_ = now;
        haveFrameStart_ = true;
        drawStart_ = now;
    }));
    systems_.push_back(engine.addSystem(Phase::Render, 101, [this](float) {
        // A headless run draws only the frames it saves: the time shown is that of the last drawn frame.
        if (RenderSystem::current().screenDrawing())
            drawMs_ = std::chrono::duration<double, std::milli>(Clock::now() - drawStart_).count();
        // Publish the sums and begin anew for the next frame; panelLines() reads the published
        // values and so does not show a half-finished sum. A frame without a fixed step reads 0 ms
        // and 0 steps.
        stepMs_ = stepAccumulated_;
        stepsLastFrame_ = stepsAccumulated_;
        stepAccumulated_ = 0;
        stepsAccumulated_ = 0;
    }));
    layer_ =
        engine.service<RenderSystem>().addScreenLayer(PANEL_ORDER, [this](ScreenDrawList& out) { fillPanel(out); });
}

// Can be called twice, or without hooks: the id list is emptied and layer_ goes back to 0, which
// stands for no layer. During shutdown the engine or its render system may already be gone, hence
// tryCurrent() and findService() with a null test on each.
void PhysicsOverlay::removeHooks() {
    Engine* engine = Engine::tryCurrent();
    if (!engine)
        return;
    for (int id : systems_)
        engine->removeSystem(id);
    systems_.clear();
    if (layer_ != 0)
        if (RenderSystem* render = engine->findService<RenderSystem>())
            render->removeScreenLayer(layer_);
    layer_ = 0;
}

void PhysicsOverlay::update() {
    if (Input::current().getHotkeyDown(TOGGLE_KEY))
        setShown(!shown_);
}

// The snapshot is replaced as a whole, so objects that have left the scene need no bookkeeping.
void PhysicsOverlay::lateUpdate() {
    if (shown_)
        shapes_ = collect(Engine::current());
}

// The hooks capture `this`; left registered, they would call into a destroyed object.
void PhysicsOverlay::onDestroy() {
    removeHooks();
}

// A negative drawMs_ means that no frame has been drawn since the overlay was shown, and prints as
// "draw -".
std::vector<std::string> PhysicsOverlay::panelLines() const {
    return {
        "physics overlay (P hides)",
        milliseconds("frame", frameMs_) + "   dt " + milliseconds("", Time::unscaledDeltaTime() * 1000.0),
        milliseconds("step", stepMs_) + " (" + std::to_string(stepsLastFrame_) + " steps)   " +
            (drawMs_ < 0 ? std::string("draw -") : milliseconds("draw", drawMs_)),
        "outlines " + std::to_string(shapes_.outlines.size()) + "   particles " +
            std::to_string(shapes_.particles.size()) + "   contacts " + std::to_string(shapes_.contacts.size()) +
            "   checkpoints " + std::to_string(shapes_.checkpoints.size()),
    };
}

void PhysicsOverlay::fillPanel(ScreenDrawList& out) {
    // The previous fill's textures are released here and not at the end of that fill, because the
    // draw list is given plain pointers to them.
    panelTextures_.clear();
    std::shared_ptr<Font> font;
    try {
        font = Font::defaultFont(FONT_PIXELS);
    } catch (const FontError&) {
        return; // no font on this machine: the world lines still show
    }
    struct Row {
        std::string text;
        Color swatch;
        bool hasSwatch;
    };
    std::vector<Row> rows;
    for (std::string& line : panelLines())
        rows.push_back({std::move(line), {}, false});
    const std::pair<const char*, Color> legend[] = {
        {"static collider", kindColor(Kind::Static)},
        {"rigid body collider", kindColor(Kind::RigidBody)},
        {"trigger", kindColor(Kind::Trigger)},
        {"finish", kindColor(Kind::Finish)},
        {"soft-body shape (+ thickness)", kindColor(Kind::SolverShape)},
        {"particle", PARTICLE_COLOR},
        {"contact and normal", CONTACT_COLOR},
        {"checkpoint", CHECKPOINT_COLOR},
    };
    for (const auto& [label, color] : legend)
        rows.push_back({label, color, true});

    const float line = static_cast<float>(font->lineHeight());
    const float pad = 6.0f, swatch = 18.0f;
    float width = 0.0f;
    for (const Row& r : rows)
        width = std::max(width, font->measure(r.text).x + (r.hasSwatch ? swatch + 4.0f : 0.0f));
    // Four text lines and eight legend rows: with a line height of 16 pixels that is 16 * 12 + 2 *
    // 6 = 204.
    const float height = line * static_cast<float>(rows.size()) + 2 * pad;
    const float top = static_cast<float>(RenderSystem::current().screenHeight()) - 4.0f;
    out.addRect({4.0f, top - height, width + 2 * pad, height}, Color{0.0f, 0.0f, 0.0f, 0.7f});
    // Rows are placed by their lower edge with y counted upwards, so the first starts one line
    // below the padded top and each later one sits a line lower.
    float y = top - pad - line;
    for (const Row& r : rows) {
        float x = 4.0f + pad;
        if (r.hasSwatch) {
            // A bar 3 pixels high in the middle of the row: for a 16-pixel line it covers y + 6.5
            // to y + 9.5.
            out.addRect({x, y + line * 0.5f - 1.5f, swatch, 3.0f}, r.swatch);
            x += swatch + 4.0f;
        }
        // A row whose text yields no texture still takes up its line, so the rows below keep their
        // places.
        if (auto texture = font->render(r.text, Color::white())) {
            out.addRect({x, y, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
                        Color::white(), texture.get());
            // Moving the pointer leaves the texture at the same address, so the one just given to
            // the draw list stays valid.
            panelTextures_.push_back(std::move(texture));
        }
        y -= line;
    }
}

Bounds PhysicsOverlay::bounds() const {
    Bounds b;
    for (const auto& o : shapes_.outlines)
        for (Vec3 p : o.points)
            b.encapsulate(p);
    for (const auto& p : shapes_.particles)
        b.encapsulate(p.position);
    return b;
}

void PhysicsOverlay::draw(DrawList& out, const Camera& camera) {
    if (&camera != Camera::main() || !sharedMaterial)
        return;
    const Vec3 eye = camera.transform().position();
    const Vec3 forward = camera.transform().forward();
    const float perPixelAtUnit =
        2.0f * std::tan(camera.fieldOfView * 0.5f * mathf::DEG2RAD) / std::max(1, camera.pixelHeight());
    // Thin on screen wherever the line is: its width follows its distance from the camera.
    auto width = [&](Vec3 p) { return std::max(1e-4f, Vec3::dot(p - eye, forward)) * perPixelAtUnit * LINE_PIXELS; };
    std::vector<float> widths;
    std::vector<Color> colors;
    // Widths are worked out per point, so a line that runs away from the camera keeps its
    // thickness on screen along its length. The two buffers are shared by all strips and refilled
    // for each.
    auto strip = [&](const std::vector<Vec3>& points, Color color, bool loop) {
        widths.assign(points.size(), 0.0f);
        for (size_t i = 0; i < points.size(); ++i)
            widths[i] = width(points[i]);
        colors.assign(points.size(), color);
        LineRenderer::buildStrip(out, *sharedMaterial, camera, points, widths, colors, loop);
    };

    for (const auto& o : shapes_.outlines)
        if (o.kind != Kind::SolverShape)
            strip(o.points, kindColor(o.kind), true);
    // Solver shapes last among the outlines: where a shape has no thickness its line covers the
    // collider's own.
    for (const auto& o : shapes_.outlines)
        if (o.kind == Kind::SolverShape)
            strip(o.points, kindColor(o.kind), true);
    std::vector<Vec3> points;
    for (const auto& p : shapes_.particles) {
        points.clear();
        addCircle(points, p.position, p.radius, PARTICLE_SEGMENTS);
        strip(points, PARTICLE_COLOR, true);
    }
    for (const auto& c : shapes_.contacts) {
        strip({c.point, c.point + c.normal * NORMAL_LENGTH}, CONTACT_COLOR, false);
        // A short level bar marks the contact point itself. It reaches 1.5 line widths to each
        // side, which is 2.25 pixels at the present LINE_PIXELS.
        const float dot = width(c.point) * 1.5f;
        strip({c.point - Vec3{dot, 0, 0}, c.point + Vec3{dot, 0, 0}}, CONTACT_COLOR, false);
    }
    for (Vec3 p : shapes_.checkpoints) {
        // With s = 0.6 the arms of the cross end about 0.85 from the centre and the circle has
        // radius 0.48, so the ends stick out of it.
        const float s = CHECKPOINT_SIZE;
        strip({p + Vec3{-s, -s, 0}, p + Vec3{s, s, 0}}, CHECKPOINT_COLOR, false);
        strip({p + Vec3{-s, s, 0}, p + Vec3{s, -s, 0}}, CHECKPOINT_COLOR, false);
        points.clear();
        addCircle(points, p, s * 0.8f, CIRCLE_SEGMENTS);
        strip(points, CHECKPOINT_COLOR, true);
    }
}

void PhysicsOverlay::describe(ComponentBuilder<PhysicsOverlay>& b) {
    b.name("PhysicsOverlay").inherits<Renderer>();
}

} // namespace jf
