/*
 * Keeps the list of playing tweens and advances it from an engine system once per frame. Calls
 * that kill tweens only set flags; entries leave the list at the end of update, which also drops
 * tweens that were taken into a sequence. Because callbacks can call play or kill during a loop,
 * the loops go by index up to a count taken beforehand.
 */
#include "platform/tween/TweenManager.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace jf {

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
    systemId_ = engine_.addSystem(Phase::AfterUpdate, SYSTEM_ORDER, [this](float dt) { update(dt); });
}

TweenManager::~TweenManager() = default;

void TweenManager::setup(const TweenSettings& settings) {
    // Stored before the warning, so the new log level already decides whether it appears.
    settings_ = settings;
    setUp_ = true;
    if (settings.recycleTweens)
        logWarning("Tween recycling is not supported; every tween is a new object");
}

void TweenManager::play(const TweenPtr& tween) {
    if (!tween)
        return;
    // The frame stamp makes update skip the tween if it runs later in this same frame.
    tween->bornFrame_ = engine_.time().frameCount;
    tweens_.push_back(tween);
}

void TweenManager::update(float dt) {
    const int frame = engine_.time().frameCount;
    // Tweens added while this loop runs (from callbacks) wait for the next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // This refers to the tween and not to its slot, so it stays valid when a callback calls
        // play and the vector reallocates.
        Tween& t = *tweens_[i];
        if (t.killed_ || t.finished_ || t.nested_ || t.bornFrame_ == frame)
            continue;
        if (!t.targetsAlive()) {
            // Dropped without the completion callback, since the tween never reached its end.
            t.killed_ = true;
            if (!settings_.safeMode)
                logError("A tween's target was destroyed; the tween was dropped");
            continue;
        }
        try {
            t.advance(dt);
        } catch (const std::exception& e) {
            // Mostly reached by throwing getters and setters, as completion and sequence callbacks
            // catch standard exceptions themselves. Killing the tween prevents the same error in
            // the next frame, and the others still advance.
            t.killed_ = true;
            logError(std::string("Exception in a tween; the tween was killed: ") + e.what());
        }
    }
    // Removal waits until here so that indices stay stable during the loop.
    std::erase_if(tweens_, [](const TweenPtr& t) { return t->killed_ || t->finished_ || t->nested_; });
}

int TweenManager::kill(const TweenTarget& target, bool complete) {
    const void* id = target.identity();
    // Without an identity nothing can match, so untargeted tweens are left alone.
    if (!id)
        return 0;
    int killed = 0;
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // Holds its own reference while kill runs callbacks, which may add tweens and reallocate
        // the vector. Tweens added that way lie beyond count and survive this call.
        TweenPtr t = tweens_[i];
        // Steps are not killed singly: a match in one step kills the sequence that holds it.
        if (t->nested_ || !t->isActive() || !t->animates(id))
            continue;
        t->kill(complete);
        ++killed;
    }
    return killed;
}

int TweenManager::killAll(bool complete) {
    int killed = 0;
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenPtr t = tweens_[i];
        if (t->nested_ || !t->isActive())
            continue;
        t->kill(complete);
        ++killed;
    }
    return killed;
}

int TweenManager::playingCount() const {
    // Killed and finished tweens can remain in the list until the next update, so they are
    // filtered out here.
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return !t->nested_ && t->isActive(); }));
}

int TweenManager::playingCountOf(const TweenTarget& target) const {
    const void* id = target.identity();
    if (!id)
        return 0;
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const TweenPtr& t) {
        return !t->nested_ && t->isActive() && t->animates(id);
    }));
}

void TweenManager::logInfo(const std::string& text) const {
    if (settings_.logLevel == TweenLogLevel::Verbose)
        Log::info(text);
}

void TweenManager::logWarning(const std::string& text) const {
    if (settings_.logLevel != TweenLogLevel::ErrorsOnly)
        Log::warning(text);
}

// Errors are logged at every level.
void TweenManager::logError(const std::string& text) const {
    Log::error(text);
}

} // namespace jf
