#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/render/Renderer.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace jf {

class Engine;
class Texture;

// What the physics overlay draws, read from the active scenes without changing anything.
struct OverlayShapes {
    enum class Kind { Static, RigidBody, Trigger, Finish, SolverShape };
    struct Outline {
        Kind kind;
        std::vector<Vec3> points; // a closed loop in world space
    };
    struct Particle {
        Vec3 position;
        float radius; // world units
    };
    struct Contact {
        Vec3 point;
        Vec3 normal; // from the collider towards the particle
    };
    std::vector<Outline> outlines;
    std::vector<Particle> particles;
    std::vector<Contact> contacts;
    std::vector<Vec3> checkpoints;

    int count(Kind kind) const;
};

// Developer tool of --dev: P shows or hides the physics of the running level over the game, through
// the main camera: collider outlines (static, rigid body, trigger, finish), the shapes the soft-body
// solver collides with (including their contact thickness), every soft-body particle, the contacts of
// the last step with their normals, checkpoint markers, and a panel with frame, step and draw times
// and a legend. It only reads the simulation; while hidden it adds no system, no screen layer and
// draws nothing.
class PhysicsOverlay : public Renderer {
public:
    static void describe(ComponentBuilder<PhysicsOverlay>& b);

    static constexpr const char* TOGGLE_KEY = "p";
    static constexpr float LINE_PIXELS = 1.5f;     // line width on screen
    static constexpr float NORMAL_LENGTH = 0.35f;  // drawn contact normal, world units
    static constexpr float CHECKPOINT_SIZE = 0.6f; // half size of the checkpoint cross, world units
    static constexpr int FONT_PIXELS = 14;

    PhysicsOverlay();

    bool shown() const { return shown_; }
    void setShown(bool shown);

    // The shapes of every enabled collider, solver and checkpoint of the engine's scenes, now.
    static OverlayShapes collect(Engine& engine);
    // What the overlay drew (or will draw) this frame; empty while hidden.
    const OverlayShapes& shapes() const { return shapes_; }
    // The panel's text: title, times, counts, legend.
    std::vector<std::string> panelLines() const;

    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

    Bounds bounds() const override;
    void draw(DrawList& out, const Camera& camera) override;

private:
    using Clock = std::chrono::steady_clock;
    void addHooks();
    void removeHooks();
    void fillPanel(class ScreenDrawList& out);

    bool shown_ = false;
    OverlayShapes shapes_;
    std::shared_ptr<Material> material_;
    std::vector<int> systems_;
    int layer_ = 0;
    std::vector<std::shared_ptr<Texture>> panelTextures_; // kept until the frame has been drawn

    // Times in milliseconds of the last frame (wall clock).
    Clock::time_point stepStart_, drawStart_, lastFrameStart_;
    bool haveFrameStart_ = false;
    double stepAccumulated_ = 0;
    int stepsAccumulated_ = 0;
    double frameMs_ = 0, stepMs_ = 0, drawMs_ = -1; // draw: none drawn yet
    int stepsLastFrame_ = 0;
};

} // namespace jf
