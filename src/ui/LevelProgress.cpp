/*
 * Turns stored preference values into level records, merges finished runs into them and works out
 * which levels are open. read() builds one record; recordRun() starts from it and writes back only
 * what the run improved or replaced. readAll() lines the records up so that level n sits at index
 * n - 1, the order isUnlocked() relies on. Nothing is cached here, so a changed preference shows
 * at the next read.
 */
#include "ui/LevelProgress.h"

#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace jf {

namespace {

// Beyond any level the content could hold; stops the count on a content folder gone wrong.
constexpr int MOST_LEVELS = 10000;
// Longest time kept as a best, in seconds (a day): a larger stored number is damage.
constexpr float LONGEST_RUN = 86400.0f;

// None comes back both for a missing key and for a value of the wrong kind or outside 0..most, but
// only the second case is logged. A wrong kind becomes -1 so that the one range test below catches
// it too.
std::optional<int> readCount(const std::string& key, int most) {
    PrefsStore& store = PlayerPrefs::store();
    if (!store.hasKey(key))
        return std::nullopt;
    const int value = store.kindOf(key) == "int" ? store.getInt(key) : -1;
    if (value < 0 || value > most) {
        Log::warning("Preference " + key + " does not hold a diamond count; that value is left out");
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string LevelProgress::key(const char* prefix, int level) {
    return prefix + std::to_string(level);
}

LevelRecord LevelProgress::read(int level) {
    PrefsStore& store = PlayerPrefs::store();
    LevelRecord record;
    const std::string timeKey = key(BEST_TIME_KEY, level);
    const std::string diamondsKey = key(DIAMONDS_KEY, level);
    const std::string totalKey = key(DIAMONDS_TOTAL_KEY, level);
    // Taken from the presence of the keys before any value is checked, so a level whose numbers
    // are all rejected below still counts as finished.
    record.finished = store.hasKey(timeKey) || store.hasKey(diamondsKey) || store.hasKey(totalKey);
    if (store.hasKey(timeKey)) {
        const float seconds = store.kindOf(timeKey) == "float" ? store.getFloat(timeKey) : -1.0f;
        if (std::isfinite(seconds) && seconds >= 0.0f && seconds <= LONGEST_RUN)
            record.bestSeconds = seconds;
        else
            Log::warning("Preference " + timeKey + " does not hold a time; level " + std::to_string(level) +
                         " keeps its other progress");
    }
    // The total is read first because it bounds the count: with a stored total of 5, a count of 7
    // is dropped. Without a usable total the count is only held to MOST_LEVELS.
    record.diamondsTotal = readCount(totalKey, MOST_LEVELS);
    record.diamonds = readCount(diamondsKey, record.diamondsTotal.value_or(MOST_LEVELS));
    return record;
}

LevelRunOutcome LevelProgress::recordRun(int level, const LevelRun& run) {
    LevelRunOutcome out;
    out.before = read(level);
    out.after = out.before;
    out.after.finished = true;
    out.firstFinish = !out.before.finished;
    PrefsStore& store = PlayerPrefs::store();
    // An equal time is no new best. With no usable best stored, any finite time from 0 up becomes
    // one, so a first finish normally reports a new best time.
    if (std::isfinite(run.seconds) && run.seconds >= 0.0f &&
        (!out.before.bestSeconds || run.seconds < *out.before.bestSeconds)) {
        out.newBestTime = true;
        out.after.bestSeconds = run.seconds;
        store.setFloat(key(BEST_TIME_KEY, level), run.seconds);
    }
    // Raising the total to 0 first keeps the clamp's bounds in order. A run of 7 out of 5 counts
    // as 5, and a total of -2 gives 0 of 0.
    const int total = std::max(run.diamondsTotal, 0);
    const int found = std::clamp(run.diamonds, 0, total);
    // A level changed since the record (another number of diamonds) starts its diamond count again.
    const bool sameLevel = out.before.diamondsTotal == total;
    // A missing stored total never equals `total`, so a first finish writes both diamond keys even
    // at 0 of 0. That leaves a key for read() to see the finish by, even when the run's time was
    // not usable.
    if (!sameLevel || !out.before.diamonds || found > *out.before.diamonds) {
        // After 4 of 5, a run of 3 of 6 is measured against 0, replaces the record and counts as
        // more diamonds. A first run with none found is stored but not announced.
        out.moreDiamonds = found > (sameLevel ? out.before.diamonds.value_or(0) : 0);
        out.after.diamonds = found;
        out.after.diamondsTotal = total;
        store.setInt(key(DIAMONDS_TOTAL_KEY, level), total);
        store.setInt(key(DIAMONDS_KEY, level), found);
    }
    return out;
}

std::vector<LevelRecord> LevelProgress::readAll(int levelCount) {
    std::vector<LevelRecord> records;
    for (int n = 1; n <= levelCount; ++n)
        records.push_back(read(n));
    return records;
}

// With five levels and only level 3 finished, levels 1 to 4 are open: 2 because a later level is
// finished, 4 because the one before it is. Level 5 stays locked unless the stored level index
// reaches it.
bool LevelProgress::isUnlocked(int level, const std::vector<LevelRecord>& records) {
    const int levelCount = static_cast<int>(records.size());
    // An empty list of records locks even level 1. The check also keeps the indexing further down
    // within the list.
    if (level < 1 || level > levelCount)
        return false;
    if (level == 1)
        return true;
    PrefsStore& store = PlayerPrefs::store();
    if (store.kindOf(LEVEL_INDEX_KEY) == "int" && level <= store.getInt(LEVEL_INDEX_KEY))
        return true;
    // A later level finished means this one was open, even if the record of the one before is lost.
    for (int n = level - 1; n <= levelCount; ++n)
        if (records[static_cast<size_t>(n - 1)].finished)
            return true;
    return false;
}

std::string LevelProgress::levelPath(int level) {
    return "Levels/" + std::to_string(level) + "/Level";
}

int LevelProgress::levelCount() {
    const Resources& resources = Engine::current().service<Resources>();
    int n = 0;
    // Counting stops at the first gap, so folders 1, 2 and 4 give 2 levels.
    while (n < MOST_LEVELS && resources.exists(levelPath(n + 1)))
        ++n;
    return n;
}

std::string LevelProgress::formatTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f)
        return "-:--.-";
    // The small addition makes up for floats just under a tenth: 0.7f times 10 is about 6.9999999,
    // which would otherwise round down to 6 tenths.
    const long tenths = static_cast<long>(std::floor(static_cast<double>(seconds) * 10.0 + 1e-3));
    char text[32];
    // For 75.4 s there are 754 tenths: 754 / 600 is 1 minute, 75 % 60 is 15 seconds and 4 tenths
    // remain, giving "1:15.4".
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return text;
}

} // namespace jf
