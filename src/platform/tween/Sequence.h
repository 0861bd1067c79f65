#pragma once

#include "platform/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace jf {

// Steps played one after another: tweens, callbacks (points in time) and intervals (waits). A sequence
// made with tween::sequence() plays as soon as it is built (from the next frame). Each callback runs
// exactly once per pass, in the frame in which its time is reached; with endless loops every pass
// restarts at the first step and the tweens read their start values again.
// Safe mode: the sequence is dropped, without running further callbacks, once the target of the sequence
// or of any of its tweens is destroyed. A sequence of callbacks only should be given a target.
class Sequence : public Tween {
public:
    Sequence() = default;

    // Takes over a tween (it no longer plays on its own); ignored with a warning if it is already part
    // of a sequence, has started, or is this sequence.
    Sequence& append(const TweenPtr& tween);
    Sequence& appendCallback(std::function<void()> callback);
    Sequence& appendInterval(float seconds);

    Sequence& setTarget(TweenTarget target) {
        Tween::setTarget(std::move(target));
        return *this;
    }
    Sequence& onComplete(std::function<void()> callback) {
        Tween::onComplete(std::move(callback));
        return *this;
    }
    Sequence& setLoops(int loops) {
        Tween::setLoops(loops);
        return *this;
    }

    int stepCount() const { return static_cast<int>(steps_.size()); }

    bool animates(const void* identity) const override;
    bool targetsAlive() const override;

protected:
    void beginPass() override;
    void render(double time) override;

private:
    enum class StepKind { Tween, Callback, Interval };
    struct Step {
        StepKind kind;
        double start;
        TweenPtr tween;
        std::function<void()> callback;
        bool begun = false;
        bool done = false;
    };
    std::vector<Step> steps_;
};

using SequencePtr = std::shared_ptr<Sequence>;

} // namespace jf
