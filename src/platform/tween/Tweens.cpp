/*
 * Forwards every call to the TweenManager that the current engine holds at that moment; nothing is
 * cached between calls, so an engine has to be current before these functions are used.
 */
#include "platform/tween/Tweens.h"

namespace jf::tween {

TweenManager& manager() {
    return Engine::current().service<TweenManager>();
}

void init(const TweenSettings& settings) {
    manager().setup(settings);
}

SequencePtr sequence(TweenTarget target) {
    auto s = std::make_shared<Sequence>();
    s->setTarget(std::move(target));
    manager().play(s);
    return s;
}

int kill(const TweenTarget& target, bool complete) {
    return manager().kill(target, complete);
}

int killAll(bool complete) {
    return manager().killAll(complete);
}

int playingCount() {
    return manager().playingCount();
}

} // namespace jf::tween
