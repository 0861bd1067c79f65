/*
 * Turns finger and mouse drags into pushes on the player's soft body, and adds confetti, flags,
 * vibration and camera framing to the events of the base class. Each fixed step first gathers
 * input into accumulatedTouchVector, then applies the queued impulse, the damping, a capped part
 * of the drag and the brake, and last holds the body in its z plane. The arrow made in awake()
 * lives until start() fades it out. Once finished is set, input no longer steers.
 */
#include "actors/EmojiPlayer.h"

#include "actors/Collidable.h"
#include "actors/LevelEvents.h"
#include "actors/OverheadArrow.h"
#include "camera/CameraFollowYWithinHorizontalBounds.h"
#include "platform/audio/Haptics.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Quat.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodyBlueprint.h"

#include <algorithm>
#include <stdexcept>

namespace jf {

namespace {
// Below this squared length a queued impulse or drag counts as none.
constexpr float NONE_SQUARED = 1e-10f;
// Drags are measured in pixels of a view this wide (the 540 x 960 window the steering was tuned on),
// so the same share of the screen steers the same on every screen.
constexpr float REFERENCE_VIEW_WIDTH = 540.0f;
// In the checkpoint's local space; setCheckpoint() converts it to a world position.
const Vec3 FLAG_POINT{0.0f, 0.45f, 0.45f};
// Vibration pulses: strength 0..1 and seconds.
constexpr float DEATH_PULSE = 0.8f, DEATH_PULSE_SECONDS = 0.15f;
constexpr float CHECKPOINT_PULSE = 0.4f, CHECKPOINT_PULSE_SECONDS = 0.06f;
constexpr float FINISH_PULSE = 0.6f, FINISH_PULSE_SECONDS = 0.12f;

GameObject& spawn(const Prefab& prefab, const char* what, Vec3 position, Quat rotation, Transform* parent) {
    if (!prefab)
        throw std::runtime_error(std::string("EmojiPlayer has no ") + what);
    GameObject& copy = instantiate(*prefab.tmpl, parent);
    // Set after parenting, so the copy ends up at the given pose whatever the parent's transform
    // is.
    copy.transform().setPositionAndRotation(position, rotation);
    return copy;
}
} // namespace

void EmojiPlayer::awake() {
    if (!overheadArrowPrefab)
        throw std::runtime_error("EmojiPlayer has no overheadArrowPrefab");
    // The arrow becomes a sibling of the emoji, not a child, and follows it through `followed`.
    GameObject& copy = instantiate(*overheadArrowPrefab.tmpl, transform().parent());
    OverheadArrow* arrow = copy.getComponent<OverheadArrow>();
    if (!arrow)
        throw std::runtime_error("overheadArrowPrefab '" + overheadArrowPrefab.path() + "' has no OverheadArrow");
    arrow->followed = &gameObject();
    overheadArrow = arrow;
}

void EmojiPlayer::start() {
    Emoji::start();
    if (OverheadArrow* arrow = overheadArrow.get())
        arrow->fadeOutAndDestroy(2.0f);
    // getOverheadArrow() returns null from here on, even while the arrow is still fading.
    overheadArrow.reset();
}

OverheadArrow* EmojiPlayer::getOverheadArrow() const {
    return overheadArrow.get();
}

void EmojiPlayer::fixedUpdate() {
    handleTouchInput();
    SoftBodyActor* body = softbody.get();

    if (impulseForceToApplyNextFrame.sqrLength() >= NONE_SQUARED) {
        if (body)
            body->addForce(impulseForceToApplyNextFrame, ForceMode::Impulse);
        // Cleared after use, so an impulse acts in one step only.
        impulseForceToApplyNextFrame = Vec3();
    }

    const bool dragged = accumulatedTouchVector.sqrLength() >= NONE_SQUARED;
    if (body)
        updateSteeringDamping(*body, touchDown || dragged);

    if (dragged) {
        // A step uses at most maxMovementForce of the drag; the rest waits for the next steps (until
        // a press or release), so a fast drag pushes as far however the frames hand it in.
        const float toReference = REFERENCE_VIEW_WIDTH / viewWidth();
        // On a view 1080 pixels wide, a drag of 100 pixels counts as 50. With maxMovementForce 30
        // this step uses 30, and the other 20 are stored as 40 screen pixels for the next step.
        const Vec2 drag = accumulatedTouchVector * toReference;
        Vec2 used = drag;
        if (used.length() > maxMovementForce)
            used = maxMovementForce > 0.0f ? used.normalized() * maxMovementForce : Vec2();
        if (body)
            body->addForce(Vec3(used.x, used.y, 0.0f) * accelerationControlRatio, ForceMode::VelocityChange);
        // Converted back to screen pixels, the unit in which handleTouch() adds new moves. With a
        // maximum of 0 the drag is dropped, as no later step could use it up.
        accumulatedTouchVector = maxMovementForce > 0.0f ? (drag - used) / toReference : Vec2();
    }

    if (touchDown) {
        // Brakes a body that still slides the old way after the finger has turned. If it has moved
        // right since the turn (a = 1), the finger goes left (d = -1) and vx is 4, a brakeShare of
        // 0.25 takes off 1 and leaves 3.
        const float a = getDirection(bodyPosition().x - playerPositionAtTouchPivot.x);
        const float d = getDirection(lastMoveDelta.x);
        if (a != d && d != 0.0f) {
            const float vx = calculateVelocity().x;
            if (getDirection(vx) == a && body)
                body->addForce(Vec3(-vx * brakeShare, 0.0f, 0.0f), ForceMode::VelocityChange);
        }
    }

    snapToZAxis();
}

// Raises the damping while the player steers and for a short time after. With a hold of 0.05 s and
// steps of 0.02 s the timer runs 0.03, 0.01, 0, so two more steps stay damped.
void EmojiPlayer::updateSteeringDamping(SoftBodyActor& body, bool steered) {
    if (steered)
        steeringHeld = steeringHoldSeconds;
    else
        steeringHeld = std::max(0.0f, steeringHeld - Time::fixedDeltaTime());
    const SoftBodyBlueprint* own = body.particleTemplate();
    const float base = own ? own->acrossGravityDamping : 0.0f;
    // The larger value wins, so steering never lowers the damping the blueprint sets: base 2 with
    // steeringDamping 0.5 stays 2.
    body.setAcrossGravityDamping(steered || steeringHeld > 0.0f ? std::max(base, steeringDamping) : base);
}

// Reads what happened since the last fixed step, so no press or release is lost in a frame without
// a step and no move counts twice in a frame with several.
void EmojiPlayer::handleTouchInput() {
    const FixedStepInput& input = Input::current().fixedStep();
    for (const Touch& touch : input.touches())
        handleTouch(touch.fingerId, touch.position, touch.phase);
    // The mouse is read only in a step without touches, so the two never add to the drag together.
    if (input.touchCount() > 0)
        return;
    for (const Touch& press : input.mouse())
        handleTouch(0, press.position, press.phase);
}

void EmojiPlayer::handleTouch(int touchFingerId, Vec2 touchPosition, TouchPhase touchPhase) {
    (void)touchFingerId; // every finger feeds the same drag
    // Also keeps a press after the finish from setting touchDown.
    if (finished)
        return;
    switch (touchPhase) {
    case TouchPhase::Ended:
        // The drag made so far is still used: how far the jelly goes must not depend on whether a
        // fixed step fell between the last move and the lift.
        resetTouchState(touchPosition);
        touchDown = false;
        break;
    case TouchPhase::Moved: {
        const Vec2 delta = touchPosition - endTouch;
        // Must run before lastMoveDelta is overwritten. A change of horizontal direction restarts
        // the distance that the brake in fixedUpdate() measures; moves of +10 and then -5 in x set
        // a new pivot at the second.
        if (getDirection(lastMoveDelta.x) != getDirection(delta.x))
            playerPositionAtTouchPivot = bodyPosition();
        lastMoveDelta = delta;
        accumulatedTouchVector = accumulatedTouchVector + delta;
        endTouch = touchPosition;
        break;
    }
    case TouchPhase::Began:
        touchDown = true;
        // Makes the press point the start of the next move; otherwise the first delta would span
        // the gap from where the last finger lifted.
        resetTouchState(touchPosition);
        // Drops what an earlier drag left unused, so a new press starts from nothing.
        accumulatedTouchVector = Vec2();
        break;
    default:
        break;
    }
}

void EmojiPlayer::resetTouchState(Vec2 touchPosition) {
    endTouch = touchPosition;
    lastMoveDelta = Vec2();
    playerPositionAtTouchPivot = bodyPosition();
}

float EmojiPlayer::viewWidth() {
    const Camera* camera = Camera::main();
    const float width = camera ? camera->pixelRect().width : static_cast<float>(Screen::width());
    // Never returns less than 1, as fixedUpdate() divides by it. The fallback makes the scale
    // exactly 1.
    return width >= 1.0f ? width : REFERENCE_VIEW_WIDTH;
}

float EmojiPlayer::getDirection(float value) {
    if (value < 0.0f)
        return -1.0f;
    if (value > 0.0f)
        return 1.0f;
    return 0.0f;
}

Transform* EmojiPlayer::levelRoot() const {
    if (LevelEvents* l = level.get())
        return &l->transform();
    throw std::runtime_error("EmojiPlayer '" + gameObject().name() + "' has no Level on its grandparent");
}

void EmojiPlayer::finish() {
    // Set first, so contacts and input are already ignored while the finish is celebrated.
    finished = true;
    Haptics::current().pulse(FINISH_PULSE, FINISH_PULSE_SECONDS);
    // Throws when the level is missing, so it has to precede the use of level-> below.
    Transform* root = levelRoot();
    spawn(confettiPrefab, "confettiPrefab", bodyPosition() + Vec3(0.0f, 1.0f, 0.0f), Quat::euler({-90.0f, 0.0f, 0.0f}),
          root);
    level->handlePlayerFinished();
}

void EmojiPlayer::setCheckpoint(Collidable& checkpoint) {
    checkpoint.activate(*this);
    // Stored before the flag is spawned: a missing prefab throws, but the respawn point is already
    // set.
    lastActivatedCheckpoint = &checkpoint;
    Haptics::current().pulse(CHECKPOINT_PULSE, CHECKPOINT_PULSE_SECONDS);
    spawn(checkpointFlagPrefab, "checkpointFlagPrefab", checkpoint.transform().transformPoint(FLAG_POINT), Quat(),
          levelRoot());
}

void EmojiPlayer::onKilled() {
    Emoji::onKilled();
    Haptics::current().pulse(DEATH_PULSE, DEATH_PULSE_SECONDS);
}

void EmojiPlayer::onRespawnAhead(float seconds) {
    Camera* camera = Camera::main();
    // Vibration and sound aside, the camera learns the target before the body jumps, so it can use
    // the remaining time. Without a main camera or this rig on it, nothing happens.
    if (auto* rig = camera ? camera->getComponent<CameraFollowYWithinHorizontalBounds>() : nullptr)
        rig->frameRespawn(gameObject(), respawnPoint(), seconds);
}

void EmojiPlayer::completeRespawning() {
    Emoji::completeRespawning();
    // Ends the press, so braking waits for a new one. A finger still held down keeps steering,
    // since moves are added to the drag regardless of touchDown.
    touchDown = false;
}

void EmojiPlayer::describe(ComponentBuilder<EmojiPlayer>& b) {
    // Each range belongs to the field before it. brakeShare ends at 1, where one step cancels the
    // whole mean x velocity; more would push the body backwards.
    b.name("EmojiPlayer")
        .inherits<Emoji>()
        .field("confettiPrefab", &EmojiPlayer::confettiPrefab)
        .field("checkpointFlagPrefab", &EmojiPlayer::checkpointFlagPrefab)
        .field("overheadArrowPrefab", &EmojiPlayer::overheadArrowPrefab)
        .field("accelerationControlRatio", &EmojiPlayer::accelerationControlRatio)
        .range(0, 1e3)
        .field("maxMovementForce", &EmojiPlayer::maxMovementForce)
        .range(0, 1e6)
        .field("brakeShare", &EmojiPlayer::brakeShare)
        .range(0, 1)
        .field("steeringDamping", &EmojiPlayer::steeringDamping)
        .range(0, 1e3)
        .field("steeringHoldSeconds", &EmojiPlayer::steeringHoldSeconds)
        .range(0, 1e3);
}

} // namespace jf
