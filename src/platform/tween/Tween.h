#pragma once

#include "platform/math/Color.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenTarget.h"

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace jf {

class Sequence;
class TweenManager;

// A time reached within this many seconds counts as reached, so that a sum of float frame deltas that
// falls a hair short of a step's time (10 x 0.02f < 0.2) does not push the step into the next frame.
inline constexpr double TWEEN_TIME_EPSILON = 1e-5;

// Something that changes over a duration: a value tween or a sequence. Tweens are created through the
// functions in Tweens.h, which hand them to the current engine's TweenManager; they start moving in the
// first frame after the one they were created in (elapsed time 0 at the moment of creation).
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Unset means DEFAULT_EASE. Sequences ignore their own ease (their steps carry theirs).
    Tween& setEase(Ease ease);
    Tween& setTarget(TweenTarget target);
    // Runs once when the last pass ends (or on kill with completion).
    Tween& onComplete(std::function<void()> callback);
    // Number of passes: -1 repeats forever, 0 and 1 play once. Each pass restarts from the beginning
    // and reads its start values anew.
    Tween& setLoops(int loops);

    // Stops the tween for good. With `complete` it first jumps to the end of the current pass: end values
    // are written, pending sequence callbacks run, then the completion callback.
    void kill(bool complete = false);

    // Neither killed nor finished.
    bool isActive() const { return !killed_ && !finished_; }
    // Finished by reaching its end (or by kill with completion).
    bool isComplete() const { return finished_; }
    bool isNested() const { return nested_; }
    Ease ease() const { return ease_; }
    const TweenTarget& target() const { return target_; }
    // Seconds of one pass, and seconds into the current pass.
    float duration() const { return static_cast<float>(duration_); }
    float elapsed() const { return static_cast<float>(elapsed_); }
    int loops() const { return loops_; }
    int completedLoops() const { return completedLoops_; }

    // True when this tween animates `identity` (a sequence: also through any of its steps).
    virtual bool animates(const void* identity) const;
    // False when a target this tween would touch has been destroyed.
    virtual bool targetsAlive() const;

protected:
    Tween() = default;
    explicit Tween(double duration) : duration_(duration > 0.0 ? duration : 0.0) {}

    // A pass begins: value tweens read their start value here.
    virtual void beginPass() {}
    // Shows the state `time` seconds into the pass, 0 <= time <= duration.
    virtual void render(double time) = 0;

    double duration_ = 0.0;
    Ease ease_ = Ease::Unset;
    TweenTarget target_;
    bool killed_ = false;

private:
    friend class Sequence;
    friend class TweenManager;

    // Moves on by `dt` seconds; returns true once the tween is over.
    bool advance(double dt);
    void startPass();
    void finish();

    std::function<void()> onComplete_;
    double elapsed_ = 0.0;
    int loops_ = 1;
    int completedLoops_ = 0;
    int bornFrame_ = -1;
    bool started_ = false;
    bool finished_ = false;
    bool nested_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

// Interpolation between a start and an end value, unclamped so overshooting eases overshoot the value.
template <class T> struct TweenLerp {
    static T lerp(const T& a, const T& b, float f) { return a + (b - a) * f; }
};

// Rotations take the shortest way (at most half a turn) and extrapolate along the same arc.
template <> struct TweenLerp<Quat> { static Quat lerp(Quat a, Quat b, float f); };

// Tweens a value of type T (float, Vec2, Vec3, Color, Quat) from a start value read through `getter`
// when the tween (or its pass) begins to `end`, writing every step through `setter`.
template <class T> class ValueTween : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter getter, Setter setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    // Starts from `value` instead of the value read when the tween begins; with `applyNow` the value is
    // written at once (if the target is alive).
    ValueTween& from(T value, bool applyNow = true) {
        start_ = value;
        hasFrom_ = true;
        if (applyNow && target_.alive() && setter_)
            setter_(value);
        return *this;
    }
    ValueTween& setEase(Ease ease) {
        Tween::setEase(ease);
        return *this;
    }
    ValueTween& setTarget(TweenTarget target) {
        Tween::setTarget(std::move(target));
        return *this;
    }
    ValueTween& onComplete(std::function<void()> callback) {
        Tween::onComplete(std::move(callback));
        return *this;
    }
    ValueTween& setLoops(int loops) {
        Tween::setLoops(loops);
        return *this;
    }

    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

protected:
    void beginPass() override {
        if (!hasFrom_ && getter_ && target_.alive())
            start_ = getter_();
    }
    void render(double time) override {
        if (!target_.alive() || !setter_)
            return;
        float f = duration_ > 0.0 ? evaluateEase(ease_, static_cast<float>(time / duration_)) : 1.0f;
        setter_(f == 1.0f ? end_ : TweenLerp<T>::lerp(start_, end_, f));
    }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_{};
    bool hasFrom_ = false;
};

using FloatTween = ValueTween<float>;
using Vec2Tween = ValueTween<Vec2>;
using Vec3Tween = ValueTween<Vec3>;
using ColorTween = ValueTween<Color>;
using RotationTween = ValueTween<Quat>;

} // namespace jf
