#pragma once

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

#include <memory>
#include <vector>

namespace jf {

enum class TweenLogLevel {
    Verbose,    // information, warnings and errors
    Default,    // warnings and errors
    ErrorsOnly, // errors only
};

// The one-time set-up of the tween library. The game asks for recycling off, safe mode on and errors only.
struct TweenSettings {
    // Reusing finished tween objects is not supported: tweens are never reused, whatever this says
    // (asking for it logs a warning).
    bool recycleTweens = false;
    // On: a tween whose target was destroyed is dropped silently. Off: it is dropped as well (never
    // touching freed memory), and the drop is logged as an error.
    bool safeMode = true;
    TweenLogLevel logLevel = TweenLogLevel::Default;
};

// Engine service that owns the playing tweens and advances them once per frame, right after the
// components' update (Phase::AfterUpdate, order 100), by the frame's delta time.
class TweenManager : public EngineService {
public:
    static constexpr int SYSTEM_ORDER = 100;

    explicit TweenManager(Engine& engine);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void setup(const TweenSettings& settings);
    const TweenSettings& settings() const { return settings_; }
    bool isSetUp() const { return setUp_; }

    // Starts playing `tween` from the next frame's tween step.
    void play(const TweenPtr& tween);

    // Advances every playing tween by `dt` seconds (called by the engine each frame).
    void update(float dt);

    // Kills every playing tween (and sequence with a step) that animates `target`; returns how many.
    int kill(const TweenTarget& target, bool complete = false);
    int killAll(bool complete = false);
    // Playing tweens (sequences count once, their steps not at all).
    int playingCount() const;
    int playingCountOf(const TweenTarget& target) const;

    void logInfo(const std::string& text) const;
    void logWarning(const std::string& text) const;
    void logError(const std::string& text) const;

private:
    Engine& engine_;
    TweenSettings settings_;
    bool setUp_ = false;
    int systemId_ = 0;
    std::vector<TweenPtr> tweens_;
};

} // namespace jf
