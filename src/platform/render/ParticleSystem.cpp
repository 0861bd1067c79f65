/*
 * Simulates particles and draws them as squares facing the camera. Each step ages and moves the
 * live ones, drops the expired, then advances the cycle clock, which releases bursts and the
 * steady rate through emit() and spawnOne(). Random choices come from a generator owned by the
 * system, so the same seed and steps repeat the same effect. Stopping only ends emission; live
 * particles carry on until their lifetime runs out. Positions are kept in world space or in the
 * object's own space, as worldSpace says, and spawning, bounds and drawing must agree on that.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/RenderCodecs.h"

#include <cmath>

namespace jf {
namespace {
constexpr Vec3 GRAVITY{0.0f, -9.81f, 0.0f};
}

// Returns a value in [0, 1). Seeding waits for the first call, so a `seed` assigned after
// construction still counts if nothing has been drawn yet. Xorshift can never leave the state 0,
// hence a zero seed becomes 1.
float ParticleSystem::random01() {
    if (!seeded_) {
        rng_ = seed ? static_cast<std::uint32_t>(seed) : 1u;
        seeded_ = true;
    }
    // xorshift32: small, fast and the same on every platform.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Only the top 24 bits are used, which a float holds exactly, so the quotient cannot round up
    // to 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::awake() {
    // Children are left out here, so playOnAwake speaks only for this system.
    if (playOnAwake)
        play(false);
}

void ParticleSystem::play(bool withChildren) {
    // A system that is already playing keeps its clock and bursts, but the call can still go on to
    // the children.
    if (!playing_) {
        playing_ = true;
        // A negative clock counts out the delay: with startDelay 2 it takes two seconds to reach
        // 0, where emission begins.
        cycleTime_ = -startDelay;
        rateCarry_ = 0.0f;
        burstDone_.assign(bursts.size(), false);
    }
    if (withChildren)
        for (Transform* c : transform().children()) {
            std::vector<ParticleSystem*> systems;
            c->gameObject().getComponentsInChildren(systems, true);
            for (ParticleSystem* s : systems)
                s->play(false);
        }
}

void ParticleSystem::stop(bool withChildren) {
    playing_ = false;
    if (withChildren)
        for (Transform* c : transform().children()) {
            std::vector<ParticleSystem*> systems;
            c->gameObject().getComponentsInChildren(systems, true);
            for (ParticleSystem* s : systems)
                s->stop(false);
        }
}

void ParticleSystem::clear(bool withChildren) {
    particles_.clear();
    if (withChildren)
        for (Transform* c : transform().children()) {
            std::vector<ParticleSystem*> systems;
            c->gameObject().getComponentsInChildren(systems, true);
            for (ParticleSystem* s : systems)
                s->clear(false);
        }
}

bool ParticleSystem::isAlive(bool withChildren) const {
    if (playing_ || !particles_.empty())
        return true;
    if (!withChildren)
        return false;
    std::vector<ParticleSystem*> systems;
    gameObject().getComponentsInChildren(systems, true);
    // This system was checked above and is skipped if the search returns it.
    for (ParticleSystem* s : systems)
        if (s != this && (s->playing_ || !s->particles_.empty()))
            return true;
    return false;
}

void ParticleSystem::spawnOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles)
        return;
    Particle p;
    Vec3 dir;
    Vec3 offset;
    switch (shape) {
    case ParticleShape::Sphere: {
        // A uniform z with a uniform angle spreads directions evenly over the sphere. r is the
        // radius of the circle at height z, and max() absorbs a rounding error below zero.
        float z = range(-1.0f, 1.0f), a = range(0.0f, 2.0f * mathf::PI);
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(a), r * std::sin(a), z};
        offset = dir * (shapeRadius * random01());
        break;
    }
    case ParticleShape::Cone: {
        // Around the local up axis, within coneAngle of it.
        float a = range(0.0f, 2.0f * mathf::PI);
        float tilt = range(0.0f, coneAngle) * mathf::DEG2RAD;
        dir = {std::sin(tilt) * std::cos(a), std::cos(tilt), std::sin(tilt) * std::sin(a)};
        // The square root spreads births evenly over the base disc; without it they would crowd at
        // the centre. Sharing the angle with the direction makes particles move outwards from
        // where they start.
        float r = shapeRadius * std::sqrt(random01());
        offset = {r * std::cos(a), 0.0f, r * std::sin(a)};
        break;
    }
    case ParticleShape::Box:
        offset = {range(-shapeRadius, shapeRadius), range(-shapeRadius, shapeRadius), range(-shapeRadius, shapeRadius)};
        dir = Vec3::up();
        break;
    }
    float speed = range(startSpeedMin, startSpeedMax);
    // World-space particles take the object's transform once, at birth, and ignore its later
    // movement; local ones follow it, being transformed whenever they are drawn.
    if (worldSpace) {
        p.position = transform().transformPoint(offset);
        p.velocity = transform().transformDirection(dir) * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    // The floor keeps the lifetime above zero, since draw() divides by it.
    p.lifetime = std::max(1e-3f, range(startLifetimeMin, startLifetimeMax));
    p.size = range(startSizeMin, startSizeMax);
    // With 4 colours, a random value of 0.6 gives 2.4 and picks index 2; min() keeps the index
    // inside the list.
    p.color = startColors.empty()
                  ? Color::white()
                  : startColors[std::min(startColors.size() - 1, static_cast<size_t>(random01() * startColors.size()))];
    particles_.push_back(p);
}

void ParticleSystem::emit(int count) {
    // Births beyond maxParticles are dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i)
        spawnOne();
}

void ParticleSystem::update() {
    simulate(Time::deltaTime());
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f)
        return;
    // Age and move the living particles first, so a particle born this step starts at its origin.
    const Vec3 g = GRAVITY * gravityModifier;
    // Damping is the share of velocity kept per second, and the power scales it to the step: 0.25
    // over half a second keeps 0.5. Values of 1 or more turn damping off.
    const float keep = damping >= 1.0f ? 1.0f : std::pow(std::max(0.0f, damping), dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_)
        return;
    float before = cycleTime_;
    cycleTime_ += dt;
    if (cycleTime_ < 0.0f)
        return;
    // The step may have begun inside the start delay; only its part from 0 onwards emits.
    float from = std::max(0.0f, before);
    // Bursts may be edited after play (a template sets them after awake has started the system).
    burstDone_.resize(bursts.size(), false);
    // A burst fires when its time falls inside this step. Both ends of the step count, so
    // burstDone_ is what stops a burst on the border of two steps from firing twice.
    for (size_t i = 0; i < bursts.size(); ++i)
        if (!burstDone_[i] && bursts[i].time >= from - 1e-6f && bursts[i].time <= cycleTime_ &&
            bursts[i].time <= duration) {
            burstDone_[i] = true;
            emit(bursts[i].count);
        }
    float emitEnd = std::min(cycleTime_, duration);
    if (rateOverTime > 0.0f && emitEnd > from) {
        // The fraction left over is carried to the next step, so low rates still emit: 10 a second
        // at steps of 0.04 adds 0.4 each time and releases the first particle on the third step.
        rateCarry_ += (emitEnd - from) * rateOverTime;
        int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        emit(n);
    }
    if (cycleTime_ >= duration) {
        if (looping) {
            // The floor keeps the divisor above zero when duration is 0.
            cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
            burstDone_.assign(bursts.size(), false);
        } else {
            playing_ = false;
        }
    }
}

Bounds ParticleSystem::bounds() const {
    Bounds b(transform().position(), Vec3{});
    // A null matrix marks positions that are already in world space.
    const Mat4* m = worldSpace ? nullptr : &transform().localToWorldMatrix();
    for (const Particle& p : particles_) {
        Vec3 w = m ? m->transformPoint(p.position) : p.position;
        b.encapsulate(w + Vec3{p.size, p.size, p.size} * 0.5f);
        b.encapsulate(w - Vec3{p.size, p.size, p.size} * 0.5f);
    }
    return b;
}

void ParticleSystem::draw(DrawList& out, const Camera& camera) {
    if (!sharedMaterial || particles_.empty())
        return;
    // The camera's own axes span every quad, which keeps the squares parallel to the screen.
    const Vec3 right = camera.transform().right();
    const Vec3 up = camera.transform().up();
    const Mat4* m = worldSpace ? nullptr : &transform().localToWorldMatrix();
    DrawVertex* v = nullptr;
    int* idx = nullptr;
    out.append(*sharedMaterial, static_cast<std::uint32_t>(particles_.size() * 4),
               static_cast<std::uint32_t>(particles_.size() * 6), &v, &idx, true);
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Size changes linearly over the lifetime: a particle of size 4 with an end multiplier of
        // 0.5 is 3 wide at half its life, so `half` is 1.5.
        float half = p.size * (1.0f + (endSizeMultiplier - 1.0f) * t) * 0.5f;
        Color c = p.color * Color::lerp(Color::white(), endColor, t);
        Vec3 centre = m ? m->transformPoint(p.position) : p.position;
        Vec3 r = right * half, u = up * half;
        v[4 * i + 0] = {centre - r + u, {0, 1}, c};
        v[4 * i + 1] = {centre + r + u, {1, 1}, c};
        v[4 * i + 2] = {centre + r - u, {1, 0}, c};
        v[4 * i + 3] = {centre - r - u, {0, 0}, c};
        int b = static_cast<int>(4 * i);
        // The corners run clockwise from the top left, and the two triangles share the diagonal
        // from corner 0 to corner 2.
        const int q[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(q, q + 6, idx + 6 * i);
    }
}

void ParticleSystem::describe(ComponentBuilder<ParticleSystem>& b) {
    registerEnum<ParticleShape>(
        {{ParticleShape::Sphere, "Sphere"}, {ParticleShape::Cone, "Cone"}, {ParticleShape::Box, "Box"}});
    // Seconds up to an hour, speeds and sizes far beyond a phone screen: larger values are typing slips.
    b.name("ParticleSystem")
        .inherits<Renderer>()
        .field("duration", &ParticleSystem::duration)
        .range(0, 3600)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startDelay", &ParticleSystem::startDelay)
        .range(0, 3600)
        .field("startLifetimeMin", &ParticleSystem::startLifetimeMin)
        .range(0, 3600)
        .field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
        .range(0, 3600)
        .field("startSpeedMin", &ParticleSystem::startSpeedMin)
        .range(-1e4, 1e4)
        .field("startSpeedMax", &ParticleSystem::startSpeedMax)
        .range(-1e4, 1e4)
        .field("startSizeMin", &ParticleSystem::startSizeMin)
        .range(0, 1e3)
        .field("startSizeMax", &ParticleSystem::startSizeMax)
        .range(0, 1e3)
        .field("startColors", &ParticleSystem::startColors)
        .field("endColor", &ParticleSystem::endColor)
        .field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)
        .range(0, 1e3)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .range(-100, 100)
        .field("damping", &ParticleSystem::damping)
        .range(0, 10)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .range(0, MAX_RATE_OVER_TIME)
        .field("bursts", &ParticleSystem::bursts)
        .field("shape", &ParticleSystem::shape)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .range(0, 1e3)
        .field("coneAngle", &ParticleSystem::coneAngle)
        .range(0, 180)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .range(0, MAX_PARTICLES)
        .field("worldSpace", &ParticleSystem::worldSpace)
        .field("seed", &ParticleSystem::seed);
}

} // namespace jf
