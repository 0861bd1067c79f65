/*
 * Writes a finished run into the complete screen's texts. It reads no preferences: the outcome
 * must already hold the comparison with the record, as LevelProgress::recordRun() gives it. A text
 * missing from the template is logged and the others are still filled.
 */
#include "ui/RunSummary.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "utils/TransformUtils.h"

namespace jf {

namespace {

void setText(Transform& under, const char* name, const std::string& text) {
    if (Text* t = TransformUtils::find<Text>(&under, name))
        t->setText(text);
    else
        Log::error("Complete screen " + under.gameObject().name() + " has no text named " + name);
}

// The case with both improvements comes first, since either single test would also match it. When
// nothing was beaten the line shows the standing best time, or stays empty if none is known.
std::string bestLine(const LevelRunOutcome& outcome) {
    if (outcome.newBestTime && outcome.moreDiamonds)
        return "New best time and diamonds!";
    if (outcome.newBestTime)
        return "New best time!";
    if (outcome.moreDiamonds)
        return "New best: more diamonds!";
    return outcome.after.bestSeconds ? "Best " + LevelProgress::formatTime(*outcome.after.bestSeconds) : "";
}

} // namespace

void RunSummary::show(const LevelRun& run, const LevelRunOutcome& outcome) {
    // A level without diamonds gets words instead of "0 of 0"; the escape is the black diamond
    // character.
    setText(transform(), "Diamonds",
            run.diamondsTotal > 0
                ? "\u25C6 " + std::to_string(run.diamonds) + " of " + std::to_string(run.diamondsTotal)
                : "No diamonds here");
    setText(transform(), "Time", LevelProgress::formatTime(run.seconds));
    setText(transform(), "Best", bestLine(outcome));
}

void RunSummary::describe(ComponentBuilder<RunSummary>& b) {
    b.name("RunSummary");
}

} // namespace jf
