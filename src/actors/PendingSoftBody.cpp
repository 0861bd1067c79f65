// Temporary link anchors while the soft-body engine components are being written; replaced by
// Emoji.cpp, EmojiPlayer.cpp, EmojiEnemy.cpp and EmojiSolver.cpp as soon as they land.
#include "actors/Emoji.h"
#include "actors/EmojiEnemy.h"
#include "actors/EmojiPlayer.h"
#include "actors/EmojiSolver.h"
#include "actors/OverheadArrow.h"
#include "level_elements/Collidable.h"

#include <stdexcept>

namespace jf {
namespace {
// Throws on every call, so an action that relies on it stops right there with an error instead of
// appearing to have succeeded. It is a logic_error, which a handler for runtime_error does not
// catch.
[[noreturn]] void pending() {
    throw std::logic_error("emoji actors wait for the soft-body engine components");
}
} // namespace
void Emoji::start() {
    pending();
}
void Emoji::finish() {
    pending();
}
void Emoji::onParticleCollision(Component&) {
    pending();
}
void Emoji::handleCheckpointTouched(Checkpoint*) {
    pending();
}
void Emoji::collectDiamond(DiamondCollidable&) {
    pending();
}
void Emoji::die() {
    pending();
}
void Emoji::stopMoving() {
    pending();
}
void Emoji::move(Vec3, float, bool) {
    pending();
}
void Emoji::slowdown(float) {
    pending();
}
// Answers from the stored reference rather than throwing, so asking for the checkpoint works even
// where setting one throws.
Collidable* Emoji::getLastActivatedCheckpoint() const {
    return lastActivatedCheckpoint.get();
}
void Emoji::setCheckpoint(Collidable&) {
    pending();
}
void Emoji::respawn(float) {
    pending();
}
void Emoji::completeRespawning() {
    pending();
}
// Does nothing, so creating a player does not throw; start is the first of its lifecycle methods
// here that does.
void EmojiPlayer::awake() {}
void EmojiPlayer::start() {
    pending();
}
void EmojiPlayer::fixedUpdate() {}
void EmojiPlayer::finish() {
    pending();
}
void EmojiPlayer::setCheckpoint(Collidable&) {
    pending();
}
void EmojiPlayer::completeRespawning() {
    pending();
}
// Null here means there is no arrow, so a caller has to check the result before using it.
OverheadArrow* EmojiPlayer::getOverheadArrow() const {
    return nullptr;
}
void EmojiEnemy::start() {
    pending();
}
void EmojiEnemy::fixedUpdate() {}
// Registers no listener and leaves the solver's gravity as it is, which is why onDestroy has
// nothing to undo.
void EmojiSolver::start() {}
void EmojiSolver::onDestroy() {}
void EmojiSolver::handlePlayerStarted() {
    pending();
}
} // namespace jf
