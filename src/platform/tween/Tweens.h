#pragma once

#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

#include <functional>
#include <memory>
#include <type_traits>

// The tween library as game code uses it; every function acts on the current engine's TweenManager.
//   tween::init({.recycleTweens = false, .safeMode = true, .logLevel = TweenLogLevel::ErrorsOnly});
//   tween::to([&] { return x; }, [&](float v) { x = v; }, 5.0f, 1.0f, this)->setEase(Ease::OutSine);
//   auto s = tween::sequence(this);
//   s->append(tween::moveX(transform(), 4.0f, 1.0f)).appendInterval(0.5f).appendCallback([] {...});
//   s->setLoops(-1);
//   tween::kill(material);                       // every tween of a target, without completing
namespace jf::tween {

TweenManager& manager();

// One-time set-up (calling it again only replaces the settings).
void init(const TweenSettings& settings = {});

// A tween from the getter's value (read when the tween starts) to `end` over `duration` seconds.
template <class T>
std::shared_ptr<ValueTween<T>> to(std::type_identity_t<std::function<T()>> getter,
                                  std::type_identity_t<std::function<void(T)>> setter, T end, float duration,
                                  TweenTarget target = {}) {
    auto t = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
    t->setTarget(std::move(target));
    manager().play(t);
    return t;
}

// An empty sequence that plays as soon as steps are appended (from the next frame).
SequencePtr sequence(TweenTarget target = {});

// Kills every tween and sequence animating `target`; returns how many were killed.
int kill(const TweenTarget& target, bool complete = false);
int killAll(bool complete = false);
int playingCount();

} // namespace jf::tween
