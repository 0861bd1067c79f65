/*
 * Runs a soft-body character through recording its shape, answering contacts, dying, respawning
 * and being pushed by guides. start() has to come first: it finds body and solver and stores the
 * particle positions, and contacts are ignored until it is done. A border contact goes through
 * respawn() to completeRespawning(), which puts the stored shape back, shifted to the last
 * checkpoint; die() joins that path after a red flash. respawningInProgress is set from the death
 * until the jump and blocks contacts meanwhile.
 */
#include "actors/Emoji.h"

#include "actors/BorderShape.h"
#include "actors/Collidable.h"
#include "actors/LevelEvents.h"
#include "platform/audio/SoundCue.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodySolver.h"
#include "platform/tween/TweenMaterial.h"
#include "platform/tween/Tweens.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace jf {

namespace {

constexpr float RESPAWN_FADE_SECONDS = 0.25f;
constexpr float DEATH_FLASH_SECONDS = 0.35f;
constexpr float TRAIL_TIME_AFTER_RESPAWN = 0.25f;
// Share of the guide's direction given as velocity change per step, and the speed per unit of limit.
constexpr float GUIDE_PUSH = 0.75f;
constexpr float GUIDE_SPEED_PER_LIMIT = 8.0f;
// z velocity kept per step, and how far (world units) the body may stray from its plane.
constexpr float Z_VELOCITY_KEPT = 0.1f;
constexpr float Z_PLANE_TOLERANCE = 0.05f;
constexpr float Z_PULL = -10000.0f;

} // namespace

// A missing body or solver throws, while a missing level only leaves `level` null for those who
// need it to check.
void Emoji::start() {
    GameObject* parent = gameObject().parentObject();
    GameObject* grandparent = parent ? parent->parentObject() : nullptr;
    level = grandparent ? grandparent->getComponent<LevelEvents>() : nullptr;
    solver = parent ? parent->getComponent<SoftBodySolver>() : nullptr;
    softbody = getComponent<SoftBodyActor>();
    SoftBodyActor* body = softbody.get();
    SoftBodySolver* s = solver.get();
    if (!body || !s)
        throw std::runtime_error("Emoji '" + gameObject().name() +
                                 "' needs a SoftBodyActor on its object and a SoftBodySolver on its parent");

    for (int solverIndex : body->solverIndices()) {
        // Positions are keyed by the index within the actor, which teleportParticle() takes in
        // completeRespawning(); the solver index is only for the solver's own arrays.
        const int k = s->particleToActor(solverIndex).indexInActor;
        originalParticlePositions[k] = body->particlePosition(solverIndex);
    }
    particlePhase = 1;
    originalPosition = bodyPosition();
    // Set last, so contacts stay ignored if the set-up throws.
    shapeRecorded = true;
}

void Emoji::finish() {
    finished = true;
}

void Emoji::onParticleCollision(Component& collider) {
    if (!shapeRecorded || respawningInProgress || finished)
        return;
    GameObject& touched = collider.gameObject();
    if (touched.getComponent<BorderShape>()) {
        onKilled();
        // There is no flash on this path, so the jump is one fade away: 0.25 s, against 0.35 +
        // 0.25 = 0.6 s in die().
        onRespawnAhead(RESPAWN_FADE_SECONDS);
        respawn(RESPAWN_FADE_SECONDS);
        return;
    }
    std::vector<Collidable*> collidables;
    touched.getComponents<Collidable>(collidables);
    // Hold the pointers weakly: an activation may destroy its neighbours (or this emoji's level).
    std::vector<Ref<Collidable>> refs(collidables.begin(), collidables.end());
    // The state flags were tested once above, so if one activation kills or finishes the emoji,
    // the remaining live collidables are still activated.
    for (Ref<Collidable>& c : refs)
        if (Collidable* live = c.get())
            live->activate(*this);
}

void Emoji::handleCheckpointTouched(Collidable* checkpoint) {
    // Contacts repeat on every step, so the current checkpoint is skipped; otherwise
    // setCheckpoint() and its effects would run each time. Only the latest one is compared:
    // touching A, B and then A again makes A current once more.
    if (checkpoint && checkpoint != lastActivatedCheckpoint.get())
        setCheckpoint(*checkpoint);
}

void Emoji::setCheckpoint(Collidable& checkpoint) {
    // The result is ignored on purpose of the rule here: a checkpoint already claimed by another
    // emoji still becomes this one's respawn point.
    checkpoint.activate(*this);
    lastActivatedCheckpoint = &checkpoint;
}

void Emoji::collectDiamond(Collidable&) {}

Collidable* Emoji::getLastActivatedCheckpoint() const {
    return lastActivatedCheckpoint.get();
}

Material& Emoji::skinMaterial() const {
    auto* skin = getComponent<SkinnedMeshRenderer>();
    Material* m = skin ? skin->material() : nullptr;
    if (!m)
        throw std::runtime_error("Emoji '" + gameObject().name() + "' has no skinned mesh renderer with a material");
    return *m;
}

void Emoji::onKilled() {
    SoundCue::playOn(gameObject(), "Death");
}

void Emoji::onRespawnAhead(float) {}

void Emoji::die() {
    // Dying again during a respawn restarts the flash but does not repeat the effects of
    // onKilled().
    if (!respawningInProgress)
        onKilled();
    // Set before the flash, so contacts during its 0.35 s are already ignored.
    respawningInProgress = true;
    onRespawnAhead(DEATH_FLASH_SECONDS + RESPAWN_FADE_SECONDS);
    Material& m = skinMaterial();
    // Stops a flash or fade still running on the skin, which would compete with the new flash for
    // the same colour.
    tween::kill(m);
    m.setColor(Color::white());
    auto flash = tween::color(m, Color::white(), DEATH_FLASH_SECONDS);
    // The tween starts at this red and ends at white, the skin's normal colour.
    flash->from(Color(1.5f, 0.0f, 0.0f, 1.0f));
    auto s = tween::sequence(*this);
    s->append(flash);
    s->appendCallback([this] { respawn(RESPAWN_FADE_SECONDS); });
}

void Emoji::respawn(float duration) {
    Material& m = skinMaterial();
    // The fade changes alpha, which opaque rendering would not show; completeRespawning() switches
    // back after fading in.
    m.setRenderMode(RenderMode::Fade);
    if (auto* trail = getComponent<TrailRenderer>()) {
        // Clearing the trail and giving it no lifetime keeps it from drawing a streak across the
        // jump.
        trail->clear();
        trail->time = 0.0f;
    }
    auto s = tween::sequence(*this);
    s->append(tween::fade(m, 0.0f, duration));
    s->appendCallback([this] { completeRespawning(); });
    // Needed for the border path, which gets here without die().
    respawningInProgress = true;
}

// Runs when the skin has faded out. The fade-in is only queued here, while the jump further down
// happens at once, so the body moves while it is invisible.
void Emoji::completeRespawning() {
    Material& m = skinMaterial();
    // Held weakly, because the callback runs after the fade, when the material may be gone.
    Ref<Material> material(&m);
    auto s = tween::sequence(*this);
    s->append(tween::fade(m, 1.0f, RESPAWN_FADE_SECONDS));
    s->appendCallback([this] {
        if (auto* trail = getComponent<TrailRenderer>())
            trail->time = TRAIL_TIME_AFTER_RESPAWN;
    });
    s->appendCallback([material] {
        if (Material* mm = material.get())
            mm->setRenderMode(RenderMode::Opaque);
    });
    // From here contacts count again, although the skin is still fading in.
    respawningInProgress = false;
    SoundCue::playOn(gameObject(), "Respawn");

    const Vec3 d = respawnOffset();
    SoftBodyActor* body = softbody.get();
    SoftBodySolver* s2 = solver.get();
    if (body && s2) {
        // Every particle gets the same offset from its recorded place, so the body regains its
        // starting shape however squashed it was.
        for (int solverIndex : body->solverIndices()) {
            const int k = s2->particleToActor(solverIndex).indexInActor;
            auto it = originalParticlePositions.find(k);
            if (it != originalParticlePositions.end())
                body->teleportParticle(k, it->second + d);
        }
    }
    stopMoving();
}

Vec3 Emoji::respawnOffset() const {
    if (Collidable* checkpoint = lastActivatedCheckpoint.get()) {
        const Vec3 c = checkpoint->transform().position();
        // With a start at (0, 10, 0) and a checkpoint at (3, -20, 0) the offset is (3, -29, 0),
        // which puts the body at (3, -19, 0), one unit above the checkpoint.
        return Vec3(c.x - originalPosition.x, c.y - originalPosition.y + 1.0f, c.z - originalPosition.z);
    }
    return Vec3();
}

Vec3 Emoji::respawnPoint() const {
    return originalPosition + respawnOffset();
}

void Emoji::stopMoving() {
    SoftBodyActor* body = softbody.get();
    SoftBodySolver* s = solver.get();
    if (!body || !s || !body->isLoaded())
        return;
    auto v = s->velocities();
    // Only this body's indices are written, as the solver can hold the particles of several
    // actors.
    for (int solverIndex : body->solverIndices())
        v[static_cast<size_t>(solverIndex)] = Float4(0.0f, 0.0f, 0.0f, 0.0f);
}

Vec3 Emoji::calculateVelocity() const {
    SoftBodyActor* body = softbody.get();
    SoftBodySolver* s = solver.get();
    // An empty body counts as resting, which also avoids dividing by zero below.
    if (!body || !s || !body->isLoaded() || body->solverIndices().empty())
        return {};
    auto v = s->velocities();
    Vec3 sum;
    for (int solverIndex : body->solverIndices())
        sum += v[static_cast<size_t>(solverIndex)].xyz();
    return sum / static_cast<float>(body->solverIndices().size());
}

// Compares signed speeds: (5, 3) and (-5, -3) give true, (3, 5) and (5, -3) give false.
bool Emoji::isFasterAlongSameDirection(float value, float fasterThan) {
    if (value > 0.0f && fasterThan > 0.0f)
        return value > fasterThan;
    if (value < 0.0f && fasterThan < 0.0f)
        return value < fasterThan;
    return false;
}

// Pushes until the body is as fast as the push itself and brakes above the limit. With normal (1,
// 0) and ratio 0.5 the push is 0.75 and the limit 4: at v.x = 0.5 it adds 0.75, at 2 nothing, at 5
// it subtracts 0.75.
void Emoji::move(Vec3 normal, float speedLimitRatio, bool applyForceOnlyIfMovingInSameDirection) {
    SoftBodyActor* body = softbody.get();
    if (!body || !body->isLoaded())
        return;
    const Vec3 v = calculateVelocity();
    if (applyForceOnlyIfMovingInSameDirection && !isFasterAlongSameDirection(v.x, normal.x))
        return;
    const float limit = speedLimitRatio * GUIDE_SPEED_PER_LIMIT;
    float fx = GUIDE_PUSH * normal.x;
    float fy = GUIDE_PUSH * normal.y;
    // Has to come before the two checks below. Reversed, the push opposes v.x and passes them; the
    // other way round, it would already be zero and nothing would brake. The x speed alone
    // decides, but y is reversed with it.
    if (limit > 0.0f && isFasterAlongSameDirection(v.x, fx) && std::fabs(v.x) > limit) {
        fx = -fx;
        fy = -fy;
    }
    if (isFasterAlongSameDirection(v.x, fx))
        fx = 0.0f;
    if (isFasterAlongSameDirection(v.y, fy))
        fy = 0.0f;
    body->addForce(Vec3(fx, fy, 0.0f), ForceMode::VelocityChange);
}

void Emoji::slowdown(float movementDamping) {
    SoftBodyActor* body = softbody.get();
    SoftBodySolver* s = solver.get();
    if (movementDamping >= 1.0f || !body || !s || !body->isLoaded())
        return;
    auto v = s->velocities();
    // Guides apply this on each step, so it compounds: 0.9 leaves about 0.73 of the x speed after
    // three steps.
    for (int solverIndex : body->solverIndices())
        v[static_cast<size_t>(solverIndex)].x *= movementDamping;
}

Vec3 Emoji::bodyPosition() const {
    SoftBodyActor* body = softbody.get();
    return body ? body->transform().position() : transform().position();
}

void Emoji::snapToZAxis() {
    SoftBodyActor* body = softbody.get();
    SoftBodySolver* s = solver.get();
    if (!body || !s || !body->isLoaded())
        return;
    const float z = bodyPosition().z;
    auto v = s->velocities();
    for (int solverIndex : body->solverIndices()) {
        Float4& p = v[static_cast<size_t>(solverIndex)];
        // Sideways drift dies out within a few steps: a tenth is left after one, a hundredth after
        // two.
        p = Float4(p.x, p.y, p.z * Z_VELOCITY_KEPT, 0.0f);
    }
    if (std::fabs(z - originalPosition.z) <= Z_PLANE_TOLERANCE)
        return;
    body->addForce(Vec3(0.0f, 0.0f, originalPosition.z + (z * Z_PULL) * Time::deltaTime()), ForceMode::Impulse);
}

void Emoji::describe(ComponentBuilder<Emoji>& b) {
    b.name("Emoji").field("impulseForceToApplyNextFrame", &Emoji::impulseForceToApplyNextFrame);
}

} // namespace jf
