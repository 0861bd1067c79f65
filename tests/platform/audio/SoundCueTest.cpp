/*
 * Plays sound cues on game objects and reads what was heard from the audio service's capture
 * output, so no sound device is involved in the checks. The fixture writes two good effects, a
 * music loop and a broken sound, and each test adds cues to objects, triggers them by moment name
 * and looks at the captured effects, the music or the log. Delays and music need time to pass,
 * which the tests supply by stepping the engine in frames of 0.02 s.
 */
#include "platform/audio/SoundCue.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/MusicLoop.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "support/InlineTemplate.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <set>

using namespace jf;

namespace {

const char* BLIP = R"({"layers": [{"frequency": 880, "envelope": {"attack": 0.002, "decay": 0.05}}]})";
// Two beats at 120 a minute make a loop of one second, filled by two notes of one beat each.
const char* LOOP = R"({"tempo": 120, "beats": 2, "step": 1, "instruments": {"tone": {"layers": [{"ratio": 1}]}},
                        "tracks": [{"instrument": "tone", "notes": "C4 G4"}]})";

class SoundCueTest : public ::testing::Test {
protected:
    test::TempDir assets;
    Engine engine{EngineConfig{assets.path(), assets.path()}};
    // Refers into the engine's audio service, so it must be declared after the engine.
    CaptureOutput& played = engine.service<Audio>().capture();

    SoundCueTest() {
        registerAudioComponents();
        test::writeFile(assets / "Sounds/Blip.json", BLIP);
        test::writeFile(assets / "Sounds/Pop.json", BLIP);
        test::writeFile(assets / "Sounds/Loop.json", LOOP);
        // Valid JSON with an unknown wave name: the file is found and read, but does not parse as
        // a sound.
        test::writeFile(assets / "Sounds/Broken.json", R"({"layers": [{"wave": "sqaure"}]})");
    }
    // Each call adds one more cue, so one object can carry several for different moments. Fields
    // not set here keep their defaults, and the returned reference lets a test change them.
    SoundCue& cue(GameObject& g, const std::string& moment, const std::string& sound) {
        SoundCue& c = g.addComponent<SoundCue>();
        c.moment = moment;
        c.sound = sound;
        return c;
    }
    // Adding 0.5 rounds to the nearest frame count, so a quotient just under 10 for 0.2 s still
    // gives 10 frames and not 9.
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i)
            engine.frame(0.02f);
    }
};

TEST_F(SoundCueTest, TheCueOfTheNamedMomentPlaysWithItsVolumeTimesTheScale) {
    GameObject& g = engine.createObject("Peg");
    cue(g, "Hit", "Sounds/Blip").volume = 0.8f;
    SoundCue& pop = cue(g, "Break", "Sounds/Pop");
    pop.pitch = 1.5f;

    EXPECT_TRUE(SoundCue::playOn(g, "Hit", 0.5f));
    EXPECT_TRUE(SoundCue::playOn(g, "Break"));
    const auto effects = played.effects();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].sound, "Sounds/Blip");
    // The cue's 0.8 times the scale 0.5 passed to playOn. The second cue sets no volume and gets
    // no scale, which leaves 1.0.
    EXPECT_FLOAT_EQ(effects[0].volume, 0.4f);
    EXPECT_EQ(effects[1].sound, "Sounds/Pop");
    EXPECT_FLOAT_EQ(effects[1].volume, 1.0f);
    // The tolerance is the one the bank's tests use, as nearby pitches share one resampled copy.
    EXPECT_NEAR(effects[1].pitch, 1.5f, 0.006f);
}

TEST_F(SoundCueTest, AMomentWithoutACueIsSilentAndNoError) {
    LogCapture log;
    GameObject& bare = engine.createObject("Bare");
    GameObject& other = engine.createObject("Other");
    cue(other, "Hit", "Sounds/Blip");
    SoundCue& off = cue(other, "Break", "Sounds/Blip");
    off.setEnabled(false);

    EXPECT_FALSE(SoundCue::playOn(bare, "Hit"));
    EXPECT_FALSE(SoundCue::playOn(other, "Death"));
    EXPECT_FALSE(SoundCue::playOn(other, "Break")); // a disabled cue is none
    cue(other, "Empty", "");
    // True says that an enabled cue was found for the moment, not that something was heard.
    EXPECT_TRUE(SoundCue::playOn(other, "Empty"));
    EXPECT_TRUE(played.effects().empty());
    EXPECT_TRUE(log.lines().empty());
}

// The two cues are asked in turn and must still agree play by play, so each needs a sequence of
// its own: draws from one shared generator would differ between them. A jitter of 0.1 allows
// pitches from 0.9 to 1.1 around the default of 1.
TEST_F(SoundCueTest, JitterStaysWithinItsShareVariesAndRepeatsFromRunToRun) {
    GameObject& a = engine.createObject("A");
    GameObject& b = engine.createObject("B");
    SoundCue& first = cue(a, "Land", "Sounds/Blip");
    SoundCue& second = cue(b, "Land", "Sounds/Blip");
    first.pitchJitter = second.pitchJitter = 0.1f;
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) {
        const float p = first.nextPitch();
        EXPECT_GE(p, 0.9f);
        EXPECT_LE(p, 1.1f);
        EXPECT_FLOAT_EQ(p, second.nextPitch()) << "play " << i;
        seen.insert(p);
    }
    // Guards against a jitter that stays in range only because it hardly varies.
    EXPECT_GT(seen.size(), 150u);
    // A share that makes no sense plays at the written pitch.
    first.pitchJitter = -3.0f;
    EXPECT_FLOAT_EQ(first.nextPitch(), 1.0f);
}

TEST_F(SoundCueTest, ADelayedCuePlaysLaterAndNotAtAllOnceItsObjectIsGone) {
    GameObject& stays = engine.createObject("Stays");
    GameObject& goes = engine.createObject("Goes");
    cue(stays, "Won", "Sounds/Blip").delay = 0.3f;
    cue(goes, "Won", "Sounds/Pop").delay = 0.3f;
    SoundCue::playOn(stays, "Won");
    SoundCue::playOn(goes, "Won");
    // The object goes after its cue was triggered but before the delay is over, so the waiting
    // play has to end with it.
    destroy(goes);
    seconds(0.2f);
    EXPECT_TRUE(played.effects().empty());
    seconds(0.2f);
    const auto effects = played.effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].sound, "Sounds/Blip");
    // A delayed play falls on a frame, so it may be off by one frame of 0.02 s, plus a little for
    // rounding.
    EXPECT_NEAR(effects[0].time, 0.3, 0.021);
}

TEST_F(SoundCueTest, AMissingOrBrokenSoundIsOneErrorNamingTheFileAndOtherCuesPlayOn) {
    LogCapture log;
    GameObject& g = engine.createObject("G");
    cue(g, "Missing", "Sounds/Nowhere");
    cue(g, "Broken", "Sounds/Broken");
    cue(g, "Fine", "Sounds/Blip");
    // Three rounds of three cues ask for nine plays. The log must hold one error for each bad
    // sound, not one per play, while the good cue is heard three times.
    for (int i = 0; i < 3; ++i)
        for (const char* m : {"Missing", "Broken", "Fine"})
            SoundCue::playOn(g, m);
    const auto errors = log.texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Sounds/Nowhere.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Sounds/Broken.json"), std::string::npos) << errors[1];
    EXPECT_EQ(played.effects("Sounds/Blip").size(), 3u);
}

TEST_F(SoundCueTest, CuesAndMusicComeFromTemplatesAndBadFieldsAreLoadErrors) {
    const Template t = test::inlineTemplate(R"({"name": "Scene", "components": [
        {"type": "MusicLoop", "track": "Sounds/Loop", "volume": 0.5},
        {"type": "SoundCue", "moment": "Click", "sound": "Sounds/Blip", "volume": 0.7, "pitch": 1.2,
         "pitchJitter": 0.05, "delay": 0}]})");
    GameObject& g = instantiate(t);
    // The music is looked at only after a frame has run, both here and after the object is
    // destroyed.
    engine.frame(0.02f);
    EXPECT_EQ(played.music(), "Sounds/Loop");
    SoundCue* c = SoundCue::find(g, "Click");
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->volume, 0.7f);
    EXPECT_FLOAT_EQ(c->pitchJitter, 0.05f);
    c->invoke("play", 0.0f); // as a template's event calls it
    engine.frame(0.02f);
    ASSERT_EQ(played.effects("Sounds/Blip").size(), 1u);

    destroy(g);
    engine.frame(0.02f);
    EXPECT_EQ(played.music(), "");

    // Built outside the try block, so the exception the test expects has to come from instantiate.
    const Template bad = test::inlineTemplate(R"({"name": "Bad", "components": [
        {"type": "SoundCue", "moment": "Click", "volume": "loud"}]})");
    try {
        instantiate(bad);
        // FAIL() returns from the test and throws nothing, so the handler below does not catch it.
        FAIL() << "a text volume loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("inline.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("volume"), std::string::npos) << e.what();
    }
}

} // namespace
