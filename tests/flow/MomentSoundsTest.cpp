#include "actors/EmojiPlayer.h"
#include "game_flow/GameManager.h"
#include "game_flow/Level.h"
#include "game_registry.h"
#include "level_elements/ButtonCheckpoint.h"
#include "level_elements/Checkpoint.h"
#include "level_elements/DiamondCollidable.h"
#include "level_elements/PinkoCollidable.h"
#include "level_elements/PlatformOpenCollidable.h"
#include "platform/app/Application.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Haptics.h"
#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace jf::flow {
namespace {

const std::filesystem::path REPLAYS = JF_REPLAYS_DIR;

// What one frame of a replay brought: the sounds started in it and the moments the level's state shows.
struct Frame {
    std::map<std::string, int> sounds;  // effects started, by sound
    std::map<std::string, int> moments; // moments seen happening, by the sound that belongs to them
    int pulses = 0;
    int pulseMoments = 0; // player deaths, new player checkpoints, player finishes
};

// Counts of every moment so far in the loaded level, read from the level's own objects.
struct MomentCounter {
    std::map<std::string, int> total;
    std::set<std::uint64_t> claimed, collected, pressed, opened, finished;
    std::map<std::uint64_t, int> pegHits;
    Ref<EmojiPlayer> player;
    bool respawning = false;
    Collidable* checkpoint = nullptr;
    bool playerFinished = false;
    int playerPulses = 0;

    template <class T> static std::vector<T*> all(GameObject& root) {
        std::vector<T*> out;
        root.getComponentsInChildren<T>(out, true);
        return out;
    }
    template <class T> static void claims(GameObject& root, std::set<std::uint64_t>& seen) {
        for (T* c : all<T>(root))
            if (c->isActivated())
                seen.insert(c->instanceId());
    }

    void sample(Level& level) {
        GameObject& root = level.gameObject();
        claims<Checkpoint>(root, claimed);
        claims<DiamondCollidable>(root, collected);
        claims<ButtonCheckpoint>(root, pressed);
        for (PlatformOpenCollidable* p : all<PlatformOpenCollidable>(root)) {
            RigidBody* rb = p->rb.get();
            HingeJoint* hinge = rb ? rb->getComponent<HingeJoint>() : nullptr;
            if (p->isActivated() && hinge && !hinge->useLimits)
                opened.insert(p->instanceId());
        }
        for (PinkoCollidable* peg : all<PinkoCollidable>(root))
            pegHits[peg->instanceId()] = std::max(pegHits[peg->instanceId()], peg->getHitCount());
        for (Emoji* e : all<Emoji>(root))
            if (e->isFinished())
                finished.insert(e->instanceId());
        total["Sounds/CheckpointClaimed"] = static_cast<int>(claimed.size());
        total["Sounds/Diamond"] = static_cast<int>(collected.size());
        total["Sounds/ButtonPressed"] = static_cast<int>(pressed.size());
        total["Sounds/PlatformOpening"] = static_cast<int>(opened.size());
        total["Sounds/Finish"] = static_cast<int>(finished.size());
        int hits = 0, breaks = 0;
        for (const auto& [id, n] : pegHits) {
            hits += std::min(n, PinkoCollidable::HITS_TO_BREAK - 1);
            breaks += n >= PinkoCollidable::HITS_TO_BREAK;
        }
        total["Sounds/PegHit"] = hits;
        total["Sounds/PegBreak"] = breaks;

        EmojiPlayer* p = root.getComponentInChildren<EmojiPlayer>(true);
        if (p != player.get()) {
            player = p;
            respawning = false;
            checkpoint = nullptr;
            playerFinished = false;
        }
        if (!p)
            return;
        if (p->isRespawning() && !respawning) {
            ++total["Sounds/Death"];
            ++playerPulses;
        }
        if (!p->isRespawning() && respawning)
            ++total["Sounds/Respawn"];
        respawning = p->isRespawning();
        if (p->getLastActivatedCheckpoint() && p->getLastActivatedCheckpoint() != checkpoint)
            ++playerPulses;
        checkpoint = p->getLastActivatedCheckpoint();
        if (p->isFinished() && !playerFinished)
            ++playerPulses;
        playerFinished = p->isFinished();
    }
};

struct ReplaySounds {
    std::vector<Frame> frames;
    std::vector<CapturedAudio> events;
    std::string music;
    int levelsCompleted = 0;
};

// Plays a replay through the game's main loop, headless, recording sounds and pulses frame by frame.
ReplaySounds play(const std::filesystem::path& script, int level, int extraFrames) {
    test::TempDir data;
    ReplaySounds run;
    const InputScript input = InputScript::load(script.string());
    Options options;
    options.headless = true;
    options.level = level;
    options.frames = input.lastFrame() + 1 + extraFrames;
    options.inputFile = script.string();
    options.dataDir = data.path().string();
    options.assetsDir = test::assetsDir().string();

    CaptureOutput* captured = nullptr;
    MomentCounter counter;
    std::uint64_t levelObject = 0;
    size_t seenEvents = 0, seenPulses = 0;
    std::map<std::string, int> lastTotal;
    int lastPlayerPulses = 0;
    AppHooks hooks;
    hooks.registerTypes = registerAllComponents;
    hooks.makeFrontend = [](const Options&, Engine&) { return std::unique_ptr<Frontend>(); };
    hooks.onEngineReady = [&](Engine& engine, const Options& opts) {
        onEngineReady(engine, opts);
        captured = &engine.service<Audio>().capture();
        engine.addSystem(Phase::Late, 10000, [&, e = &engine](float) {
            Frame f;
            const auto& events = captured->events();
            for (size_t i = seenEvents; i < events.size(); ++i) {
                if (events[i].kind == CapturedAudio::Kind::Effect)
                    ++f.sounds[events[i].sound];
                run.events.push_back(events[i]);
            }
            seenEvents = events.size();
            run.music = captured->music();
            const auto& pulses = e->service<Haptics>().pulses();
            f.pulses = static_cast<int>(pulses.size() - seenPulses);
            seenPulses = pulses.size();

            GameManager* gm = GameManager::findInScene();
            Level* loaded = gm ? gm->level() : nullptr;
            if (loaded && loaded->gameObject().instanceId() != levelObject) {
                levelObject = loaded->gameObject().instanceId();
                counter = MomentCounter{};
                lastTotal.clear();
                lastPlayerPulses = 0;
            }
            if (loaded) {
                counter.sample(*loaded);
                for (const auto& [sound, n] : counter.total)
                    if (n != lastTotal[sound])
                        f.moments[sound] = n - lastTotal[sound];
                lastTotal = counter.total;
                f.pulseMoments = counter.playerPulses - lastPlayerPulses;
                lastPlayerPulses = counter.playerPulses;
            }
            run.frames.push_back(f);
        });
    };
    EXPECT_EQ(runApplication(options, hooks), 0);
    EXPECT_LT(seenPulses, 64u) << "the pulse record is bounded";
    return run;
}

// The sounds whose moments are read from the level; the others are checked on their own.
const std::vector<std::string> MOMENT_SOUNDS{"Sounds/Death",    "Sounds/Respawn",         "Sounds/CheckpointClaimed",
                                             "Sounds/Diamond",  "Sounds/ButtonPressed",   "Sounds/PegHit",
                                             "Sounds/PegBreak", "Sounds/PlatformOpening", "Sounds/Finish"};

struct ReplayCase {
    const char* name;
    const char* script; // a file of tests/replays, or the script's text
    int level;
    std::vector<std::string> heard; // moment sounds the run must include at least once
    bool finishes = true;           // plays to the complete screen and taps its advance button
};

void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << c.name;
}

// Level 3 from its start screen, steered right at once: the jelly misses the button, falls past its
// hidden bridge onto the spikes, dies and respawns at the start.
const char* INTO_THE_SPIKES = "60 touch down 0 270 190\n61 touch up 0 270 190\n100 drag 145 480 395 480 60\n";

class MomentSoundsTest : public ::testing::TestWithParam<ReplayCase> {};

// Each moment of a real play-through sounds in the very frame it happens and in no other: deaths,
// respawns, checkpoints, diamonds, buttons, pegs, opening platforms and the finish, with a pulse on the
// player's deaths, checkpoints and finish; the level-complete fanfare follows the finish, the two
// screen buttons the replay taps click, and the music loop runs from the start.
TEST_P(MomentSoundsTest, EveryMomentOfAReplaySoundsInTheFrameItHappensAndNowhereElse) {
    const ReplayCase& c = GetParam();
    test::TempDir scripts;
    std::filesystem::path script = REPLAYS / c.script;
    if (!c.finishes) {
        script = scripts / "script.txt";
        test::writeFile(script, c.script);
    }
    const ReplaySounds run = play(script, c.level, c.finishes ? 30 : 600);
    std::map<std::string, int> heard;
    int pulses = 0;
    for (size_t i = 0; i < run.frames.size(); ++i) {
        const Frame& f = run.frames[i];
        for (const std::string& s : MOMENT_SOUNDS) {
            const int sounds = f.sounds.count(s) ? f.sounds.at(s) : 0;
            const int moments = f.moments.count(s) ? f.moments.at(s) : 0;
            EXPECT_EQ(sounds, moments) << s << " in frame " << i;
            heard[s] += sounds;
        }
        EXPECT_EQ(f.pulses, f.pulseMoments) << "pulses in frame " << i;
        pulses += f.pulses;
    }
    for (const std::string& s : c.heard)
        EXPECT_GT(heard[s], 0) << s << " never happened in " << c.script;
    EXPECT_GT(pulses, 0);

    std::vector<double> finishes, completes;
    int clicks = 0;
    for (const CapturedAudio& e : run.events) {
        if (e.kind != CapturedAudio::Kind::Effect)
            continue;
        const bool known = std::find(MOMENT_SOUNDS.begin(), MOMENT_SOUNDS.end(), e.sound) != MOMENT_SOUNDS.end() ||
                           e.sound == "Sounds/Squish" || e.sound == "Sounds/UiClick" ||
                           e.sound == "Sounds/LevelComplete";
        EXPECT_TRUE(known) << "unexpected " << e.sound;
        if (e.sound == "Sounds/Finish")
            finishes.push_back(e.time);
        if (e.sound == "Sounds/LevelComplete")
            completes.push_back(e.time);
        clicks += e.sound == "Sounds/UiClick";
    }
    EXPECT_EQ(run.music, "Sounds/Music");
    if (!c.finishes) {
        EXPECT_EQ(completes.size(), 0u);
        EXPECT_EQ(clicks, 1) << "the start button";
        return;
    }
    ASSERT_EQ(completes.size(), 1u);
    ASSERT_FALSE(finishes.empty());
    EXPECT_NEAR(completes[0] - finishes.back(), 0.3, 0.05) << "the fanfare follows the player's finish";
    EXPECT_EQ(clicks, 2) << "the start and the advance buttons";
}

INSTANTIATE_TEST_SUITE_P(
    Replays, MomentSoundsTest,
    ::testing::Values(
        ReplayCase{"Level3", "level3.txt", 3, {"Sounds/ButtonPressed", "Sounds/CheckpointClaimed", "Sounds/Finish"}},
        ReplayCase{"Level6", "level6.txt", 6, {"Sounds/PegHit", "Sounds/PlatformOpening", "Sounds/Finish"}},
        ReplayCase{"Level9",
                   "level9.txt",
                   9,
                   {"Sounds/CheckpointClaimed", "Sounds/Diamond", "Sounds/PlatformOpening", "Sounds/Finish"}},
        ReplayCase{"Level3IntoTheSpikes", INTO_THE_SPIKES, 3, {"Sounds/Death", "Sounds/Respawn"}, false}),
    [](const ::testing::TestParamInfo<ReplayCase>& i) { return std::string(i.param.name); });

// The buttons of `object` and its children that have no "Click" SoundCue beside them, by name.
void buttonsWithoutClick(const nlohmann::json& object, const std::string& where, std::vector<std::string>& out,
                         int& buttons) {
    bool button = false, click = false;
    for (const nlohmann::json& c : object.value("components", nlohmann::json::array())) {
        button = button || c.value("type", "") == "Button";
        click = click || (c.value("type", "") == "SoundCue" && c.value("moment", "") == "Click" &&
                          !c.value("sound", "").empty());
    }
    const std::string name = where + "/" + object.value("name", "?");
    buttons += button;
    if (button && !click)
        out.push_back(name);
    for (const nlohmann::json& child : object.value("children", nlohmann::json::array()))
        buttonsWithoutClick(child, name, out, buttons);
}

// A screen added later clicks too, as long as its buttons carry the cue; this names those that do not.
TEST(ScreenButtonSounds, EveryButtonOfEveryScreenTemplateCarriesAClickCue) {
    std::vector<std::string> silent;
    int buttons = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::assetsDir() / "Prefabs")) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        buttonsWithoutClick(nlohmann::json::parse(in), entry.path().filename().string(), silent, buttons);
    }
    EXPECT_GT(buttons, 0);
    EXPECT_EQ(silent, std::vector<std::string>{});
}

} // namespace
} // namespace jf::flow
