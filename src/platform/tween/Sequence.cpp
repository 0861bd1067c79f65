/*
 * Builds a timeline by giving each appended step the running total as its start time, then plays
 * it by walking the steps in order at each render. Tween::advance supplies the pass time and calls
 * beginPass before a pass is first rendered. Nested tweens are not advanced by the manager: render
 * starts, positions and finishes them directly, so their own loop count plays no part. The begun
 * and done flags of a step carry its progress from one frame to the next.
 */
#include "platform/tween/Sequence.h"

#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <string>

namespace jf {
namespace {

// Prefers the manager so that its log level applies, and logs directly when there is no engine or
// no manager.
void warn(const std::string& text) {
    if (Engine* engine = Engine::tryCurrent())
        if (TweenManager* manager = engine->findService<TweenManager>()) {
            manager->logWarning(text);
            return;
        }
    Log::warning(text);
}

} // namespace

Sequence& Sequence::append(const TweenPtr& tween) {
    if (!tween || tween.get() == this) {
        warn("A sequence cannot take an empty tween or itself");
        return *this;
    }
    if (tween->nested_ || tween->started_ || !tween->isActive()) {
        warn("A tween that is already in a sequence, playing or over cannot be appended to a sequence");
        return *this;
    }
    // The manager now skips this tween and releases it at its next update, so the step's pointer
    // keeps it alive.
    tween->nested_ = true;
    // The start is taken before the total grows: tweens of 0.5 s and 0.3 s start at 0 and 0.5, and
    // the sequence lasts 0.8.
    Step s{StepKind::Tween, duration_, tween, {}};
    duration_ += tween->duration_;
    steps_.push_back(std::move(s));
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
    // A callback adds no time, so it shares its start with the step appended next and runs before
    // it by list order.
    steps_.push_back(Step{StepKind::Callback, duration_, nullptr, std::move(callback)});
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    // Negative and NaN lengths become 0, which keeps start times from ever decreasing.
    double d = seconds > 0.0f ? seconds : 0.0;
    steps_.push_back(Step{StepKind::Interval, duration_, nullptr, {}});
    duration_ += d;
    return *this;
}

bool Sequence::animates(const void* identity) const {
    if (Tween::animates(identity))
        return true;
    return std::any_of(steps_.begin(), steps_.end(),
                       [&](const Step& s) { return s.tween && s.tween->animates(identity); });
}

bool Sequence::targetsAlive() const {
    if (!target_.alive())
        return false;
    return std::all_of(steps_.begin(), steps_.end(), [](const Step& s) { return !s.tween || s.tween->targetsAlive(); });
}

// Finished tweens are made active again for the new pass; killed ones stay killed and are passed
// over in render.
void Sequence::beginPass() {
    for (Step& s : steps_) {
        s.begun = false;
        s.done = false;
        if (s.tween)
            s.tween->finished_ = false;
    }
}

void Sequence::render(double time) {
    for (Step& s : steps_) {
        // Checked before each step, because a callback or setter in an earlier step may have
        // killed this sequence.
        if (killed_)
            return;
        // Starts never decrease along the list, so the first step still ahead ends the walk.
        if (s.start > time + TWEEN_TIME_EPSILON)
            return;
        if (s.done)
            continue;
        switch (s.kind) {
        case StepKind::Interval:
            break;
        case StepKind::Callback:
            // Marked before the call, so a callback that kills the sequence with completion, and
            // so re-enters render, is not run twice.
            s.done = true;
            if (s.callback) {
                try {
                    s.callback();
                } catch (const std::exception& e) {
                    Log::error(std::string("Exception in a sequence callback: ") + e.what());
                }
            }
            break;
        case StepKind::Tween: {
            Tween& t = *s.tween;
            if (t.killed_) {
                s.done = true;
                break;
            }
            if (!t.targetsAlive()) {
                // Safe mode: the thing this sequence animates is gone; drop the whole sequence.
                killed_ = true;
                return;
            }
            // The start value is read only when the step is reached, so it includes what earlier
            // steps wrote.
            if (!s.begun) {
                s.begun = true;
                t.startPass();
            }
            double local = time - s.start;
            // A step from 0.5 lasting 0.3, rendered at 0.9, is shown at 0.3 and finished; the loop
            // then goes on to the step at 0.8 in the same frame.
            if (local + TWEEN_TIME_EPSILON >= t.duration_) {
                s.done = true;
                t.elapsed_ = t.duration_;
                t.render(t.duration_);
                t.finish();
            } else {
                t.elapsed_ = std::max(0.0, local);
                t.render(t.elapsed_);
            }
            break;
        }
        }
    }
}

} // namespace jf
