/*
 * Runs a tween's life cycle: advance adds frame time, renders the current pass and, at its end,
 * either finishes the tween or starts another pass with the time left over. kill ends it early,
 * optionally rendering the end first. The killed and finished flags make both calls harmless on a
 * tween that is over. The rotation interpolation used by value tweens is also here.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace jf {
namespace {

// Endless loops of very short passes still end a frame: at most this many passes per advance.
constexpr int MAX_PASSES_PER_ADVANCE = 1000;

} // namespace

Tween& Tween::setEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::setTarget(TweenTarget target) {
    target_ = std::move(target);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::setLoops(int loops) {
    // Any negative count becomes -1, so -5 repeats forever.
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    return *this;
}

bool Tween::animates(const void* identity) const {
    // An unset target has a null identity, so null must never match or one request would hit every
    // untargeted tween.
    return identity != nullptr && target_.identity() == identity;
}

bool Tween::targetsAlive() const {
    return target_.alive();
}

void Tween::startPass() {
    started_ = true;
    beginPass();
}

void Tween::finish() {
    // Set before the callback runs, so a kill from inside it does nothing.
    finished_ = true;
    if (!onComplete_)
        return;
    // The callback may drop the last other reference to this tween.
    auto keep = shared_from_this();
    // A copy is called, so the callback may replace onComplete_ while it is running.
    auto callback = onComplete_;
    try {
        callback();
    } catch (const std::exception& e) {
        Log::error(std::string("Exception in a tween's completion callback: ") + e.what());
    }
}

bool Tween::advance(double dt) {
    if (killed_ || finished_)
        return true;
    if (!started_)
        startPass();
    elapsed_ += dt;
    // Long frames can span passes: with a duration of 0.5 and elapsed 1.2, two passes are
    // completed and a third is shown at 0.2, if the loop count allows.
    for (int pass = 0; pass < MAX_PASSES_PER_ADVANCE; ++pass) {
        if (elapsed_ + TWEEN_TIME_EPSILON < duration_) {
            render(elapsed_);
            return killed_;
        }
        // Renders the exact end, so an overshooting frame still writes the end value.
        render(duration_);
        if (killed_)
            return true;
        ++completedLoops_;
        if (loops_ >= 0 && completedLoops_ >= loops_) {
            elapsed_ = duration_;
            finish();
            return true;
        }
        // The tolerance can end a pass slightly early, which would make the remainder negative
        // without the clamp.
        elapsed_ = std::max(0.0, elapsed_ - duration_);
        startPass();
        if (duration_ <= TWEEN_TIME_EPSILON) {
            // A pass of no length happens once per frame.
            elapsed_ = 0.0;
            return killed_;
        }
    }
    return killed_;
}

void Tween::kill(bool complete) {
    if (killed_ || finished_)
        return;
    if (complete) {
        // An unstarted tween still needs its pass begun, so that start values are read and step
        // flags are reset.
        if (!started_)
            startPass();
        if (targetsAlive())
            render(duration_);
        // Rendering can kill the tween itself, for example from a sequence callback; the
        // completion callback is then skipped.
        if (killed_)
            return;
        elapsed_ = duration_;
        killed_ = true;
        finish();
        return;
    }
    killed_ = true;
}

Quat TweenLerp<Quat>::lerp(Quat a, Quat b, float f) {
    float d = Quat::dot(a, b);
    // q and -q are the same rotation; flipping one gives the shorter arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations the sine below approaches zero, so a normalized linear blend
    // avoids the division.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f};
        return r.normalized();
    }
    float th = std::acos(std::min(d, 1.0f));
    float s = std::sin(th);
    // The weights run from (1, 0) at f = 0 to (0, 1) at f = 1; with th at 60 degrees and f = 0.5
    // both are about 0.577.
    float wa = std::sin((1.0f - f) * th) / s;
    float wb = std::sin(f * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

} // namespace jf
