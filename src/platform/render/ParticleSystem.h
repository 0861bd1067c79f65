#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace jf {

// A burst: `count` particles emitted `time` seconds into each cycle of the system.
struct ParticleBurst {
    // Templates may ask for at most this many [assets: 90]; one burst never outgrows maxParticles anyway.
    static constexpr int MAX_COUNT = 10000;

    float time = 0.0f;
    int count = 10;
};

enum class ParticleShape { Sphere, Cone, Box };

// Small camera-facing quads with a lifetime, a start velocity, gravity and colour and size that
// change over their life; for confetti and hit effects. Simulated in update with the frame time.
// Random values come from the system's own generator (seeded from `seed`), so runs repeat.
class ParticleSystem : public Renderer {
public:
    static void describe(ComponentBuilder<ParticleSystem>& b);

    // Upper bounds of what templates may set [assets: 300 particles, 9 per second]: every particle
    // is drawn each frame, so these keep a system to a few thousand quads.
    static constexpr int MAX_PARTICLES = 10000;
    static constexpr float MAX_RATE_OVER_TIME = 10000.0f; // particles per second

    float duration = 1.0f; // seconds of one emission cycle
    bool looping = false;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
    float startSpeedMin = 5.0f, startSpeedMax = 5.0f;
    float startSizeMin = 0.2f, startSizeMax = 0.2f;
    // Each particle picks one of these at birth (white when empty).
    std::vector<Color> startColors;
    // Multiplies the start colour and size over each particle's life, from 1 at birth to these at death.
    Color endColor = Color::white();
    float endSizeMultiplier = 1.0f;
    // Times the world gravity (0, -9.81, 0) in units per second squared.
    float gravityModifier = 0.0f;
    // Fraction of the speed kept per second (1 = no drag).
    float damping = 1.0f;
    float rateOverTime = 0.0f; // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.1f;
    float coneAngle = 25.0f; // degrees from the object's up axis
    int maxParticles = 1000;
    // Particles keep their world positions when the object moves (true) or move with it.
    bool worldSpace = true;
    int seed = 1;

    void play(bool withChildren = true);
    void stop(bool withChildren = true);
    void clear(bool withChildren = true);
    // Emits `count` particles now, even when stopped.
    void emit(int count);
    bool isPlaying() const { return playing_; }
    // True while emitting or while any particle lives; with children, also while any
    // ParticleSystem below this object is alive.
    bool isAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }

    struct Particle {
        Vec3 position; // world or local, see worldSpace
        Vec3 velocity;
        Color color;
        float size = 0.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances by `dt` seconds (update calls it with the frame time).
    void simulate(float dt);

    void awake() override;
    void update() override;
    Bounds bounds() const override;
    void draw(DrawList& out, const Camera& camera) override;

private:
    float random01();
    float range(float a, float b) { return a + (b - a) * random01(); }
    void spawnOne();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = -1.0f; // seconds into the current cycle; below 0 while the start delay runs
    float rateCarry_ = 0.0f;
    std::vector<bool> burstDone_;
    std::uint32_t rng_ = 0;
    bool seeded_ = false;
};

} // namespace jf
