#pragma once

#include "platform/core/Component.h"
#include "ui/LevelProgress.h"

namespace jf {

// On the complete screen: the diamonds and time of the run just finished, and whether they beat the
// level's record. The template's texts, found by name: "Diamonds", "Time" and "Best" (the new-best
// line, or the record the run did not beat).
class RunSummary : public Component {
public:
    static void describe(ComponentBuilder<RunSummary>& b);

    void show(const LevelRun& run, const LevelRunOutcome& outcome);
};

} // namespace jf
