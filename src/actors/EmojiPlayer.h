#pragma once

#include "actors/Emoji.h"
#include "platform/content/Template.h"
#include "platform/input/Input.h"
#include "platform/math/Vec2.h"

namespace jf {

class OverheadArrow;
class SoftBodyActor;

// The emoji the player steers. A drag anywhere on the screen pushes the body the way the finger
// moved, in proportion to how far it moved since the last physics step (screen x and y map to world
// x and y; the length is measured as a share of the view's width), at most maxMovementForce a step;
// when the finger turns back while the body keeps drifting the old way, the body is braked. Also shows the arrow before
// play, a flag at each new checkpoint, confetti at the finish, and applies the impulses that level elements queue for
// it. Its death, each new checkpoint and the finish give the phone a short pulse. When it dies it tells the camera's
// follow rig where it will reappear, so the view is there before the jelly fades in.
class EmojiPlayer : public Emoji {
public:
    static void describe(ComponentBuilder<EmojiPlayer>& b);

    Prefab confettiPrefab;
    Prefab checkpointFlagPrefab;
    Prefab overheadArrowPrefab;
    // Drags are measured in pixels of a 540-wide view: on a view twice as wide, a pixel counts half.
    // Velocity change (units/s) per pixel of drag.
    float accelerationControlRatio = 0.025f;
    // Cap on the drag length used in one step, pixels; the rest of a longer drag is used in the next
    // steps, also after the finger lifts, until the next press.
    float maxMovementForce = 40.0f;
    // Share of the mean horizontal velocity the counter-drift brake removes per step.
    float brakeShare = 0.1f;
    // While the finger is down or a drag is being used, and for steeringHoldSeconds after, the body's
    // velocity across gravity (relative to what it stands on) decays at this rate, 1/s: a push then
    // carries the jelly a set distance and it stops. 0 leaves the blueprint's own damping.
    float steeringDamping = 0.0f;
    float steeringHoldSeconds = 1.0f;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void finish() override;

    bool isTouchDown() const { return touchDown; }
    Vec2 getAccumulatedTouchVector() const { return accumulatedTouchVector; }
    OverheadArrow* getOverheadArrow() const;

protected:
    void setCheckpoint(Collidable& checkpoint) override;
    void completeRespawning() override;
    void onKilled() override;
    void onRespawnAhead(float seconds) override;

private:
    void handleTouchInput();
    void handleTouch(int touchFingerId, Vec2 touchPosition, TouchPhase touchPhase);
    void resetTouchState(Vec2 touchPosition);
    void updateSteeringDamping(SoftBodyActor& body, bool steered);
    static float getDirection(float value);
    // Width of the main camera's view (the screen, on a phone), pixels.
    static float viewWidth();
    Transform* levelRoot() const;

    Vec2 endTouch;
    Vec2 lastMoveDelta;
    Vec3 playerPositionAtTouchPivot;
    bool touchDown = false;
    Vec2 accumulatedTouchVector;
    Ref<OverheadArrow> overheadArrow;
    // Seconds of steeringDamping left since the finger or the drag last acted.
    float steeringHeld = 0.0f;
};

} // namespace jf
