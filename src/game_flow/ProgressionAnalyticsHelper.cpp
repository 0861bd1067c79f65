/*
 * Forwards level starts, completions and failures to analytics through one shared function, which
 * holds the editor check. The helper keeps no state, so calls are neither paired nor deduplicated:
 * two starts of level 4 send two Start events with "4".
 */
#include "game_flow/ProgressionAnalyticsHelper.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/services/Analytics.h"
#include "platform/services/ServiceSettings.h"

#include <string>

namespace jf {

namespace {

void sendProgression(ProgressionStatus status, int index) {
    Engine& engine = Engine::current();
    // Checked on every report, before the analytics service is even looked up.
    if (engine.service<ServiceSettings>().runningInEditor)
        return;
    engine.service<Analytics>().addProgressionEvent(status, std::to_string(index));
}

} // namespace

void ProgressionAnalyticsHelper::onLevelStarted(int index) {
    sendProgression(ProgressionStatus::Start, index);
}

void ProgressionAnalyticsHelper::onLevelComplete(int index) {
    sendProgression(ProgressionStatus::Complete, index);
}

void ProgressionAnalyticsHelper::onLevelFailed(int index) {
    sendProgression(ProgressionStatus::Fail, index);
}

void ProgressionAnalyticsHelper::describe(ComponentBuilder<ProgressionAnalyticsHelper>& b) {
    b.name("ProgressionAnalyticsHelper");
}

} // namespace jf
