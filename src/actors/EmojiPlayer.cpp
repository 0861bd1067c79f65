#include "actors/EmojiPlayer.h"

#include "actors/Collidable.h"
#include "actors/LevelEvents.h"
#include "actors/OverheadArrow.h"
#include "camera/CameraFollowYWithinHorizontalBounds.h"
#include "platform/audio/Haptics.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quat.h"
#include "platform/render/Camera.h"
#include "platform/softbody/SoftBodyActor.h"

#include <stdexcept>

namespace jf {

namespace {
// Below this squared length a queued impulse or drag counts as none.
constexpr float NONE_SQUARED = 1e-10f;
// Share of the mean horizontal velocity the counter-drift brake removes per step.
constexpr float BRAKE_SHARE = -0.1f;
const Vec3 FLAG_POINT{0.0f, 0.45f, 0.45f};
// Vibration pulses: strength 0..1 and seconds.
constexpr float DEATH_PULSE = 0.8f, DEATH_PULSE_SECONDS = 0.15f;
constexpr float CHECKPOINT_PULSE = 0.4f, CHECKPOINT_PULSE_SECONDS = 0.06f;
constexpr float FINISH_PULSE = 0.6f, FINISH_PULSE_SECONDS = 0.12f;

GameObject& spawn(const Prefab& prefab, const char* what, Vec3 position, Quat rotation, Transform* parent) {
    if (!prefab)
        throw std::runtime_error(std::string("EmojiPlayer has no ") + what);
    GameObject& copy = instantiate(*prefab.tmpl, parent);
    copy.transform().setPositionAndRotation(position, rotation);
    return copy;
}
} // namespace

void EmojiPlayer::awake() {
    if (!overheadArrowPrefab)
        throw std::runtime_error("EmojiPlayer has no overheadArrowPrefab");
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
        impulseForceToApplyNextFrame = Vec3();
    }

    if (accumulatedTouchVector.sqrLength() >= NONE_SQUARED) {
        Vec3 f(accumulatedTouchVector.x, accumulatedTouchVector.y, 0.0f);
        if (f.length() > maxMovementForce)
            f = f.normalized() * maxMovementForce;
        if (body)
            body->addForce(f * accelerationControlRatio, ForceMode::VelocityChange);
        accumulatedTouchVector = Vec2();
    }

    if (touchDown) {
        const float a = getDirection(bodyPosition().x - playerPositionAtTouchPivot.x);
        const float d = getDirection(lastMoveDelta.x);
        if (a != d && d != 0.0f) {
            const float vx = calculateVelocity().x;
            if (getDirection(vx) == a && body)
                body->addForce(Vec3(vx * BRAKE_SHARE, 0.0f, 0.0f), ForceMode::VelocityChange);
        }
    }

    snapToZAxis();
}

// Reads what happened since the last fixed step, so no press or release is lost in a frame without
// a step and no move counts twice in a frame with several.
void EmojiPlayer::handleTouchInput() {
    const FixedStepInput& input = Input::current().fixedStep();
    for (const Touch& touch : input.touches())
        handleTouch(touch.fingerId, touch.position, touch.phase);
    if (input.touchCount() > 0)
        return;
    for (const Touch& press : input.mouse())
        handleTouch(0, press.position, press.phase);
}

void EmojiPlayer::handleTouch(int touchFingerId, Vec2 touchPosition, TouchPhase touchPhase) {
    (void)touchFingerId; // every finger feeds the same drag
    if (finished)
        return;
    switch (touchPhase) {
    case TouchPhase::Ended:
        endTouch = touchPosition;
        resetTouchState(touchPosition);
        touchDown = false;
        break;
    case TouchPhase::Moved: {
        const Vec2 delta = touchPosition - endTouch;
        if (getDirection(lastMoveDelta.x) != getDirection(delta.x))
            playerPositionAtTouchPivot = bodyPosition();
        lastMoveDelta = delta;
        accumulatedTouchVector = accumulatedTouchVector + delta;
        endTouch = touchPosition;
        break;
    }
    case TouchPhase::Began:
        touchDown = true;
        resetTouchState(touchPosition);
        break;
    default:
        break;
    }
}

void EmojiPlayer::resetTouchState(Vec2 touchPosition) {
    endTouch = touchPosition;
    lastMoveDelta = Vec2();
    playerPositionAtTouchPivot = bodyPosition();
    accumulatedTouchVector = Vec2();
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
    finished = true;
    Haptics::current().pulse(FINISH_PULSE, FINISH_PULSE_SECONDS);
    Transform* root = levelRoot();
    spawn(confettiPrefab, "confettiPrefab", bodyPosition() + Vec3(0.0f, 1.0f, 0.0f), Quat::euler({-90.0f, 0.0f, 0.0f}),
          root);
    level->handlePlayerFinished();
}

void EmojiPlayer::setCheckpoint(Collidable& checkpoint) {
    checkpoint.activate(*this);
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
    if (auto* rig = camera ? camera->getComponent<CameraFollowYWithinHorizontalBounds>() : nullptr)
        rig->frameRespawn(gameObject(), respawnPoint(), seconds);
}

void EmojiPlayer::completeRespawning() {
    Emoji::completeRespawning();
    touchDown = false;
}

void EmojiPlayer::describe(ComponentBuilder<EmojiPlayer>& b) {
    b.name("EmojiPlayer")
        .inherits<Emoji>()
        .field("confettiPrefab", &EmojiPlayer::confettiPrefab)
        .field("checkpointFlagPrefab", &EmojiPlayer::checkpointFlagPrefab)
        .field("overheadArrowPrefab", &EmojiPlayer::overheadArrowPrefab)
        .field("accelerationControlRatio", &EmojiPlayer::accelerationControlRatio)
        .field("maxMovementForce", &EmojiPlayer::maxMovementForce);
}

} // namespace jf
