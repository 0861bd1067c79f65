/*
 * Plays an input script through the whole game without a window and records what happened as a
 * ReplayResult. A system added to the engine samples the level, the screen and the emoji positions
 * while the application runs, and the level events are read afterwards from the file the game
 * wrote. The hooks hold references to the local result, so it must outlive the run. The result's
 * own methods then reduce the samples to one hash or to a line of text for failure messages.
 */
#include "levels/ReplayRun.h"

#include "actors/EmojiPlayer.h"
#include "game_flow/GameManager.h"
#include "game_flow/Level.h"
#include "game_registry.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/services/EventLog.h"
#include "ui/UIManager.h"

#include <bit>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace jf::levels {

ReplayResult runReplay(const ReplayOptions& o) {
    ReplayResult result;
    const InputScript script = InputScript::load(o.script.string());

    Options options;
    options.headless = true;
    options.level = o.level;
    // Frames count from 0, hence the extra one: a last event at frame 500 with 600 extra frames
    // gives 1101. The script is loaded here just for this number; the application gets its path.
    options.frames = script.lastFrame() + 1 + o.extraFrames;
    options.inputFile = o.script.string();
    options.dataDir = o.dataDir.string();
    if (!o.assetsDir.empty())
        options.assetsDir = o.assetsDir.string();
    for (const auto& [frame, path] : o.screenshots)
        options.screenshots.push_back({frame, path});

    // Without drawing, the frontend factory returns a null pointer, so the run has no frontend at
    // all.
    AppHooks hooks;
    hooks.registerTypes = registerAllComponents;
    if (o.draw)
        hooks.makeFrontend = makeFrontend;
    else
        hooks.makeFrontend = [](const Options&, Engine&) { return std::unique_ptr<Frontend>(); };
    hooks.onEngineReady = [&result](Engine& engine, const Options& opts) {
        // This calls the game's free function of the same name, not the hook being assigned, so
        // the normal setup still happens before the sampler is added.
        onEngineReady(engine, opts);
        engine.addSystem(Phase::Late, 10000, [&result](float) {
            // The counter goes up before any early return, so frame numbers stay in step with the
            // run even when there is no manager, level or player to sample.
            const int frame = result.frames++;
            GameManager* gm = GameManager::findInScene();
            if (!gm)
                return;
            const int level = gm->levelIndex();
            Level* loaded = gm->level();
            // Loads are noticed by a change of object id, with 0 for no level, so loading the same
            // level again counts too. Ids 0, 57, 57, 0, 91 record two loads.
            const std::uint64_t loadedId = loaded ? loaded->gameObject().instanceId() : 0;
            if (loaded && loadedId != result.lastLevelObject)
                result.levelLoads.emplace_back(level, frame);
            result.lastLevelObject = loadedId;
            // The screen on show is the complete screen (its template's root is named so).
            UIManager* ui = gm->getUi();
            const bool complete = ui && ui->gameObject().name().starts_with("GameCompleteScreen");
            // Recorded just on the change from hidden to shown; a screen that stays up for many
            // frames gives one entry.
            if (complete && !result.completeShowing)
                result.completeScreens.emplace_back(level, frame);
            result.completeShowing = complete;
            EmojiPlayer* p = loaded ? loaded->gameObject().getComponentInChildren<EmojiPlayer>(true) : nullptr;
            if (!p)
                return;
            const Vec3 at = p->transform().position();
            ReplaySample s{frame, level, at.x, at.y, p->isRespawning(), p->isFinished(), {}};
            std::vector<Emoji*> emojis;
            loaded->gameObject().getComponentsInChildren<Emoji>(emojis, true);
            // The player is also an Emoji and turns up in this list, so it is skipped. The order
            // of the others matters, because the hash reads them in sequence.
            for (Emoji* e : emojis)
                if (e != p) {
                    const Vec3 other = e->transform().position();
                    s.others.emplace_back(other.x, other.y);
                }
            // A death is the first respawning sample of a run of them. It is compared with the
            // previous sample, so this must come before the push_back.
            if (s.respawning && (result.samples.empty() || !result.samples.back().respawning))
                ++result.deaths;
            result.samples.push_back(s);
        });
    };
    result.exitCode = runApplication(options, hooks);

    // The events the two services recorded, in order, from the file the game wrote.
    std::ifstream in(o.dataDir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        // With exceptions turned off, a line that is not valid JSON comes back as discarded and is
        // skipped. Keeping a single service stops an event written by both from being listed
        // twice.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("service", "") != "social")
            continue;
        const std::string event = j.value("event", "");
        if (event == "LevelStarted" || event == "LevelComplete" || event == "LevelFailed")
            result.levelEvents.push_back(event + " " + std::to_string(j["fields"].value("Index", 0)));
    }
    return result;
}

// A 64-bit FNV-1a hash over the samples in order. With no samples it returns the starting value.
std::uint64_t ReplayResult::trajectoryHash() const {
    std::uint64_t h = 14695981039346656037ull;
    // Bytes are taken from the lowest up by shifting, so the result does not depend on the byte
    // order of the machine.
    auto mix = [&h](std::uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            h ^= (word >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    for (const ReplaySample& s : samples) {
        mix(static_cast<std::uint32_t>(s.frame));
        mix(static_cast<std::uint32_t>(s.level));
        // The raw bits of the float are hashed, so the smallest difference in a position changes
        // the result; even 0.0 and -0.0 count as different.
        mix(std::bit_cast<std::uint32_t>(s.x));
        mix(std::bit_cast<std::uint32_t>(s.y));
        // Both flags share one word: respawning is 1, finished is 2, and both together 3.
        mix((s.respawning ? 1u : 0u) | (s.finished ? 2u : 0u));
        for (const auto& [x, y] : s.others) {
            mix(std::bit_cast<std::uint32_t>(x));
            mix(std::bit_cast<std::uint32_t>(y));
        }
    }
    return h;
}

// The pointer refers into samples and stays valid only while that vector is unchanged; it is null
// when nothing was sampled.
const ReplaySample* ReplayResult::lastSample() const {
    return samples.empty() ? nullptr : &samples.back();
}

std::string ReplayResult::describeAround(int frame) const {
    const ReplaySample* best = nullptr;
    // Samples are in rising frame order, so the last match is the nearest one at or before the
    // frame. With samples at 10, 11 and 15, asking for 14 picks 11.
    for (const ReplaySample& s : samples)
        if (s.frame <= frame)
            best = &s;
    if (!best)
        return "no player in the level yet";
    char buf[160];
    std::snprintf(buf, sizeof buf, "frame %d, level %d: player at (%.2f, %.2f)%s%s, %d deaths so far", best->frame,
                  best->level, best->x, best->y, best->respawning ? ", respawning" : "",
                  best->finished ? ", finished" : "", deaths);
    return buf;
}

} // namespace jf::levels
