#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vec3.h"

#include <map>

namespace jf {

class Collidable;
class LevelEvents;
class Material;
class SoftBodyActor;
class SoftBodySolver;

// Base of every soft-body character: the player's emoji and the guided non-player emojis. The object
// carries the soft-body actor (the jelly), a skinned mesh renderer (the skin that flashes and fades)
// and optionally a trail renderer; its parent is the solver object, its grandparent the level root.
//
// At the start of play it remembers the body's shape; contacts routed from the solver either send it
// back to its last checkpoint (deadly borders) or activate the touched object's collidables; it dies
// with a red flash and respawns by fading out, jumping back and fading in. Its "Death" and "Respawn"
// SoundCues (if any) sound those moments.
class Emoji : public Component {
public:
    static void describe(ComponentBuilder<Emoji>& b);

    Ref<SoftBodyActor> softbody;
    // An impulse waiting for the next physics step; elements add to it, only the player applies it.
    Vec3 impulseForceToApplyNextFrame;
    // The collision group as the game sees it: 1 for the player's emoji, 2 for the others.
    int particlePhase = 0;

    // Start-up set-up: the first frame in which the emoji is enabled (the start of play).
    void start() override;

    virtual void finish();
    // `collider` is the component the solver's registry gives for the touched collider.
    virtual void onParticleCollision(Component& collider);
    void handleCheckpointTouched(Collidable* checkpoint);
    virtual void collectDiamond(Collidable& diamond);
    void die();
    void stopMoving();
    // Run by guides on every fixed step: pushes along `normal` (x, y) with a speed limit of
    // 8 x speedLimitRatio units/s (none when 0 or less).
    virtual void move(Vec3 normal, float speedLimitRatio, bool applyForceOnlyIfMovingInSameDirection);
    // Multiplies every particle's x velocity by `movementDamping` when it is below 1.
    void slowdown(float movementDamping);

    bool isFinished() const { return finished; }
    bool isRespawning() const { return respawningInProgress; }
    // True once the start-up set-up has recorded the shape; contacts before that are ignored.
    bool hasRecordedShape() const { return shapeRecorded; }
    Vec3 getOriginalPosition() const { return originalPosition; }
    const std::map<int, Vec3>& getOriginalParticlePositions() const { return originalParticlePositions; }
    Collidable* getLastActivatedCheckpoint() const;
    // Where the body's centre lands when it respawns: one unit above the last checkpoint, or where
    // it stood at the start of play.
    Vec3 respawnPoint() const;

protected:
    virtual void setCheckpoint(Collidable& checkpoint);
    virtual void respawn(float duration);
    virtual void completeRespawning();
    // The emoji was killed (a spike or a deadly border): plays its "Death" SoundCue.
    virtual void onKilled();
    // A death has begun: the body reappears at respawnPoint() in `seconds`. Nothing here.
    virtual void onRespawnAhead(float seconds);
    // Mean particle velocity of the body, units/s.
    Vec3 calculateVelocity() const;
    // Pulls the body back into the z plane it started in; the subclasses call it every fixed step.
    void snapToZAxis();
    // `value` points the same way as `fasterThan` and is larger in size (false when either is 0).
    static bool isFasterAlongSameDirection(float value, float fasterThan);
    // World position of the body (the actor's object follows the body).
    Vec3 bodyPosition() const;
    // The skin's own material; throws when the emoji has no skin.
    Material& skinMaterial() const;

    Ref<SoftBodySolver> solver;
    Vec3 originalPosition;
    std::map<int, Vec3> originalParticlePositions;
    Ref<Collidable> lastActivatedCheckpoint;
    bool finished = false;
    Ref<LevelEvents> level;

private:
    // How far the respawn moves every particle from its place at the start of play.
    Vec3 respawnOffset() const;

    bool respawningInProgress = false;
    bool shapeRecorded = false;
};

} // namespace jf
