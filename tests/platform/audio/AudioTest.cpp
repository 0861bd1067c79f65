/*
 * Drives the Audio service against a CaptureOutput, which records what would be played as a list
 * of events, so no sound card is needed. Sound descriptions are written as JSON into a temporary
 * assets folder and named without their extension. The tests follow requests through the service's
 * own state, meaning the pause, the effect and music switches and the chosen loop, and check which
 * of them reach the output and in what order.
 */
#include "platform/audio/Audio.h"

#include "platform/core/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace jf;

namespace {

using Kind = CapturedAudio::Kind;

const char* BLIP = R"({"layers": [{"frequency": 880, "envelope": {"attack": 0.002, "decay": 0.05}}]})";
// Two beats at 120 beats a minute make a loop of exactly one second.
const char* LOOP = R"({"tempo": 120, "beats": 2, "step": 1, "instruments": {"tone": {"layers": [{"ratio": 1}]}},
                        "tracks": [{"instrument": "tone", "notes": "C4 G4"}]})";

class AudioTest : public ::testing::Test {
protected:
    test::TempDir assets;
    // Must stay below assets, since members are built in order of declaration and the engine takes
    // the folder's path.
    Engine engine{EngineConfig{assets.path(), assets.path()}};
    Audio& audio = engine.service<Audio>();
    // Tests that install another output leave this reference alone from then on and look at the
    // new output or at the log.
    CaptureOutput& played = audio.capture();

    AudioTest() {
        test::writeFile(assets / "Sounds/Blip.json", BLIP);
        test::writeFile(assets / "Sounds/Loop.json", LOOP);
        // The same content under a second name: the tests tell loops apart by name, not by sound.
        test::writeFile(assets / "Sounds/Other.json", LOOP);
        // The misspelled wave name is deliberate; it makes a file that exists but cannot be used,
        // unlike a missing one.
        test::writeFile(assets / "Sounds/Broken.json", R"({"layers": [{"wave": "sqaure"}]})");
    }
    std::vector<Kind> kinds() const {
        std::vector<Kind> k;
        for (const CapturedAudio& e : played.events())
            k.push_back(e.kind);
        return k;
    }
};

TEST_F(AudioTest, AnEffectIsPlayedWithItsVolumePitchAndTime) {
    // Thirty frames of 1/60 s bring the engine's clock to 0.5 s, the time the first effect must
    // carry.
    for (int i = 0; i < 30; ++i)
        engine.frame(1.0f / 60);
    audio.play("Sounds/Blip", 0.4f, 1.5f);
    audio.play("Sounds/Blip", 3.0f); // volumes above full play at full
    auto effects = played.effects("Sounds/Blip");
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_NEAR(effects[0].time, 0.5, 1e-4);
    EXPECT_FLOAT_EQ(effects[0].volume, 0.4f);
    EXPECT_NEAR(effects[0].pitch, 1.5f, 0.006f);
    ASSERT_TRUE(effects[0].clip);
    EXPECT_LT(effects[0].clip->seconds(), effects[1].clip->seconds()); // faster is shorter
    EXPECT_FLOAT_EQ(effects[1].volume, 1.0f);
    // An effect at volume 0 is dropped before it reaches the output, so the count stays at two.
    audio.play("Sounds/Blip", 0.0f);
    EXPECT_EQ(played.effects().size(), 2u);
}

TEST_F(AudioTest, ABadSoundIsReportedOnceAndTheRestPlays) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        audio.play("Sounds/Missing");
        audio.play("Sounds/Broken");
        audio.play("Sounds/Blip");
    }
    auto errors = log.texts(LogLevel::Error);
    // Six bad requests give two errors, one for each bad sound, while Blip plays in all three
    // rounds.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Sounds/Missing.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Sounds/Broken.json: /layers/0/wave"), std::string::npos) << errors[1];
    EXPECT_EQ(played.effects().size(), 3u);
}

TEST_F(AudioTest, ABadSoundIsReportedEvenWithoutASoundCard) {
    // Sounds are still checked when nothing can be heard, so a broken file also shows up on a
    // machine without a sound card.
    audio.setOutput(std::make_unique<SilentOutput>());
    LogCapture log;
    audio.play("Sounds/Broken");
    audio.playMusic("Sounds/Missing");
    audio.play("Sounds/Blip");
    EXPECT_EQ(log.errorCount(), 2);
}

TEST_F(AudioTest, MusicIsNotPlayedAsAnEffect) {
    LogCapture log;
    audio.play("Sounds/Loop");
    EXPECT_TRUE(played.effects().empty());
    ASSERT_EQ(log.errorCount(), 1);
    // The error points to the call that should have been used for a loop.
    EXPECT_NE(log.texts(LogLevel::Error)[0].find("playMusic"), std::string::npos);
}

TEST_F(AudioTest, ANewLoopCrossFadesFromTheOneBefore) {
    audio.playMusic("Sounds/Loop", 0.8f, 2.0f);
    audio.playMusic("Sounds/Loop", 0.8f, 2.0f); // already playing: nothing restarts
    audio.playMusic("Sounds/Other", 0.8f, 1.5f);
    audio.playMusic("Sounds/Other", 0.5f, 1.5f); // same loop, new volume
    // Four calls give three events: the repeat of Loop gives none, and the repeat of Other with a
    // new volume gives only a volume change, so the loop does not start over.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Music, Kind::Music, Kind::MusicVolume}));
    const auto& e = played.events();
    EXPECT_EQ(e[0].sound, "Sounds/Loop");
    EXPECT_FLOAT_EQ(e[0].fadeSeconds, 2.0f);
    EXPECT_FLOAT_EQ(e[0].volume, 0.8f);
    EXPECT_NEAR(e[0].clip->seconds(), 1.0, 1e-9);
    EXPECT_EQ(e[1].sound, "Sounds/Other");
    EXPECT_FLOAT_EQ(e[1].fadeSeconds, 1.5f);
    EXPECT_FLOAT_EQ(e[2].volume, 0.5f);
    audio.stopMusic(0.25f);
    EXPECT_EQ(played.events().back().kind, Kind::StopMusic);
    EXPECT_FLOAT_EQ(played.events().back().fadeSeconds, 0.25f);
    EXPECT_EQ(audio.music(), "");
}

TEST_F(AudioTest, PausingHoldsEverythingAndMusicChosenMeanwhileStartsOnResume) {
    audio.playMusic("Sounds/Loop");
    audio.pauseAll();
    // A second pause has no effect: the list below holds a single Pause, and one resume is enough
    // to undo both.
    audio.pauseAll();
    EXPECT_TRUE(played.paused());
    // An effect asked for during a pause is dropped, not kept for later, so no Effect event
    // follows the Resume. Music is different: the last choice is remembered and starts after it.
    audio.play("Sounds/Blip");
    audio.playMusic("Sounds/Other");
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Music, Kind::Pause}));
    audio.resumeAll();
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Music, Kind::Pause, Kind::Resume, Kind::Music}));
    EXPECT_EQ(played.music(), "Sounds/Other");
    audio.play("Sounds/Blip");
    EXPECT_EQ(played.effects().size(), 1u);
}

TEST_F(AudioTest, TheSwitchesSilenceEffectsAndMusicUntilTurnedBackOn) {
    audio.playMusic("Sounds/Loop");
    // Switching off also stops what is playing, hence the StopEffects event below, although no
    // effect was running.
    audio.setEffectsEnabled(false);
    audio.play("Sounds/Blip");
    EXPECT_TRUE(played.effects().empty());
    audio.setMusicEnabled(false);
    EXPECT_EQ(played.music(), "");
    audio.playMusic("Sounds/Other"); // chosen while off: remembered
    EXPECT_EQ(played.music(), "");
    // Turning music back on starts the loop chosen meanwhile, Other, and not Loop, which was
    // playing when it was turned off.
    audio.setMusicEnabled(true);
    EXPECT_EQ(played.music(), "Sounds/Other");
    audio.setEffectsEnabled(true);
    audio.play("Sounds/Blip");
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Music, Kind::StopEffects, Kind::StopMusic, Kind::Music, Kind::Effect}));
}

TEST_F(AudioTest, ASwitchedOffServiceKeepsItsStateAcrossANewOutput) {
    audio.setMusicEnabled(false);
    audio.playMusic("Sounds/Loop");
    audio.pauseAll();
    // The switch, the pause and the chosen loop live in the service, not in the output: the new
    // output is paused at once and gets no music while the switch is off.
    CaptureOutput& next = audio.capture();
    EXPECT_TRUE(next.paused());
    EXPECT_EQ(next.music(), "");
    audio.setMusicEnabled(true);
    // The loop is checked after both holds, the switch and the pause, have been lifted.
    audio.resumeAll();
    EXPECT_EQ(next.music(), "Sounds/Loop");
}

TEST_F(AudioTest, WithoutASoundCardTheGameRunsSilentAfterOneLine) {
    LogCapture log;
    // A driver name that does not exist makes opening fail on every machine, with or without a
    // sound card.
    EXPECT_FALSE(audio.openDevice({.driver = "no-such-driver"}));
    EXPECT_FALSE(audio.output().audible());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("runs silent"), std::string::npos) << log.lines()[0].text;
    audio.play("Sounds/Blip");
    audio.playMusic("Sounds/Loop");
    // Still one line: playing without a device must not add a message for each sound.
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
