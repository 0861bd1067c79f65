#include "actors/BorderShape.h"
#include "actors/Collidable.h"
#include "level_elements/Checkpoint.h"
#include "level_elements/ElementHarness.h"
#include "level_elements/PinkoCollidable.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SoundCue.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "utils/RandomUtils.h"

#include <string>
#include <vector>

namespace jf::elements_test {
namespace {

// The game's element prefabs as designed (assets/Prefabs/Elements), touched by stand-in emojis, with
// every sound request captured.
class ElementSoundsTest : public ElementHarness {
protected:
    // Initialised after the base class constructor has run, so the engine already exists and
    // sounds are captured before any element is placed.
    CaptureOutput& played = engine.service<Audio>().capture();

    // The default spot lies well away from the emojis' default places at x = -20 and x = 20, so an
    // element is touched when the test says so.
    GameObject& place(const std::string& path, Vec3 at = {0, -10, 0}) {
        auto tmpl = Resources::load(path);
        if (!tmpl)
            throw std::runtime_error("no template " + path);
        GameObject& g = instantiate(*tmpl, &level->transform());
        g.transform().setPosition(at);
        return g;
    }
    // The names of the effects played so far, in order.
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const CapturedAudio& e : played.effects())
            out.push_back(e.sound);
        return out;
    }
    static void cue(Emoji& emoji, const std::string& moment, const std::string& sound) {
        SoundCue& c = emoji.gameObject().addComponent<SoundCue>();
        c.moment = moment;
        c.sound = sound;
    }
};

using Sounds = std::vector<std::string>;

TEST_F(ElementSoundsTest, EachElementSoundsItsMomentOnceWhenItHappens) {
    struct Case {
        const char* prefab;
        const char* sound;
        float delay; // seconds from the touch to the moment
    };
    for (const Case c : {Case{"Prefabs/Elements/Checkpoint", "Sounds/CheckpointClaimed", 0.0f},
                         Case{"Prefabs/Elements/Diamond", "Sounds/Diamond", 0.0f},
                         Case{"Prefabs/Elements/Button", "Sounds/ButtonPressed", 0.0f},
                         Case{"Prefabs/Elements/Finish", "Sounds/Finish", 0.0f},
                         Case{"Prefabs/Elements/OpeningPlatform", "Sounds/PlatformOpening", 0.4f}}) {
        SCOPED_TRACE(c.prefab);
        played.clear();
        // A Ref can be asked later whether its object still exists; a plain reference would dangle
        // once the diamond is gone.
        Ref<GameObject> element = &place(c.prefab); // a diamond destroys itself
        TestPlayer& player = addPlayer();
        frames(1);
        Ref<Collidable> collidable = element->getComponentInChildren<Collidable>();
        ASSERT_TRUE(collidable.get());
        // Placing and starting an element must be silent, otherwise the later lists would hold an
        // extra entry.
        EXPECT_EQ(sounds(), Sounds{});

        player.onParticleCollision(*collidable.get());
        if (c.delay > 0.0f) {
            seconds(c.delay - 0.1f);
            EXPECT_EQ(sounds(), Sounds{}) << "before the moment";
        }
        // This wait comes on top of the one above. The opening platform, with a delay of 0.4, is
        // silent at 0.3 s and checked at 0.8 s; the others are checked after 0.1 s.
        seconds(c.delay + 0.1f);
        EXPECT_EQ(sounds(), Sounds{c.sound});
        // Touching a claimed element again is no new moment.
        if (Collidable* again = collidable.get())
            player.onParticleCollision(*again);
        seconds(1.0f);
        EXPECT_EQ(sounds(), Sounds{c.sound});
        destroy(player.gameObject());
        if (GameObject* g = element.get())
            destroy(*g);
        // Runs before the next case clears the capture, so a sound made during teardown cannot
        // leak into that case's list.
        frames(1);
    }
}

TEST_F(ElementSoundsTest, APegSoundsEachHitAndItsBreakOnTheThird) {
    GameObject& peg = place("Prefabs/Elements/Peg");
    TestPlayer& player = addPlayer({0, -8, 0});
    frames(1);
    PinkoCollidable& pinko = *peg.getComponent<PinkoCollidable>();
    for (int hit = 0; hit < PinkoCollidable::HITS_TO_BREAK; ++hit) {
        // Calls the peg directly instead of going through the emoji's contact handling. The 0.8 s
        // pause separates the hits, and each one must be accepted for the count to reach the
        // break.
        ASSERT_TRUE(pinko.activate(player));
        seconds(0.8f);
    }
    EXPECT_EQ(sounds(), (Sounds{"Sounds/PegHit", "Sounds/PegHit", "Sounds/PegBreak"}));
}

TEST_F(ElementSoundsTest, AnEmojiSoundsItsDeathAtTheKillAndItsRespawnWhenItJumpsBack) {
    struct Case {
        const char* what;
        bool border;
        float respawnAfter; // seconds: the death flash (spikes only) and the fade out
    };
    for (const Case c : {Case{"spike", false, 0.6f}, Case{"deadly border", true, 0.25f}}) {
        SCOPED_TRACE(c.what);
        played.clear();
        GameObject& killer = c.border ? addElement("Border") : place("Prefabs/Elements/Spike");
        if (c.border)
            killer.addComponent<BorderShape>();
        TestPlayer& player = addPlayer();
        cue(player, "Death", "Sounds/Death");
        cue(player, "Respawn", "Sounds/Respawn");
        frames(1);
        // The cast gives both branches of the conditional the type Component, which is what the
        // contact handler is called with.
        Component& touched = c.border ? static_cast<Component&>(*killer.getComponent<BorderShape>())
                                      : *killer.getComponentInChildren<Collidable>();
        player.onParticleCollision(touched);
        player.onParticleCollision(touched); // the same contact on the next step: one death
        EXPECT_EQ(sounds(), Sounds{"Sounds/Death"});
        // Brackets the respawn from both sides: for the spike it must not have sounded after 0.54
        // s and must have sounded by 0.66 s.
        seconds(c.respawnAfter - 0.06f);
        EXPECT_EQ(sounds(), Sounds{"Sounds/Death"});
        seconds(0.12f);
        EXPECT_EQ(sounds(), (Sounds{"Sounds/Death", "Sounds/Respawn"}));
        destroy(player.gameObject());
        destroy(killer);
        frames(1);
    }
}

TEST_F(ElementSoundsTest, AnElementWithoutACueIsSilentAndRaisesNoError) {
    LogCapture log;
    GameObject& element = addElement("Plain Checkpoint");
    element.addComponent<Checkpoint>();
    TestPlayer& player = addPlayer();
    frames(1);
    touch(player, element);
    frames(5);
    // Proves that the contact did claim the checkpoint, so the silence checked next is not just a
    // missed touch.
    EXPECT_EQ(player.getLastActivatedCheckpoint(), element.getComponent<Checkpoint>());
    EXPECT_EQ(sounds(), Sounds{});
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(ElementSoundsTest, PitchJitterNeverDrawsFromTheGamesRandomGenerator) {
    GameObject& peg = place("Prefabs/Elements/Peg");
    frames(1);
    // A copy of the generator's state, taken after the first frame so that draws made during
    // start-up do not matter.
    Random before = RandomUtils::rand();
    for (int i = 0; i < 20; ++i)
        SoundCue::playOn(peg, "Hit");
    ASSERT_EQ(played.effects("Sounds/PegHit").size(), 20u);
    // The copy and the live generator give the same twenty numbers only if playing the cues drew
    // nothing. The wide range makes a chance match very unlikely.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(RandomUtils::getRange(0, 1 << 30), before.next(0, 1 << 30)) << "draw " << i;
}

} // namespace
} // namespace jf::elements_test
