/*
 * Tests the SDL mixer output with real playback but no sound hardware: the dummy driver throws the
 * sound away, and the disk driver writes it to a file. Clips are made by the game's own
 * synthesiser in tone(). Playback runs on another thread in real time, so the tests wait with
 * waitFor or sleep well past a clip's length. Weak pointers to the clips show when the output lets
 * go of them.
 */
#include "platform/audio/SdlMixerOutput.h"

#include "platform/audio/Synth.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace jf;

namespace {

// A steady tone of `seconds` at half of full scale.
std::shared_ptr<const AudioClip> tone(const std::string& name, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    EffectDescription d;
    SoundLayer l;
    l.frequency = 500.0f;
    // The timed parts add up to the length asked for: 0.002 + (seconds - 0.004) + 0.002. For 0.1 s
    // the middle part is 0.096 s. The short ramps avoid clicks, and a length under 0.004 s would
    // make the middle part negative.
    l.envelope = {0.002f, 0.0f, 1.0f, static_cast<float>(seconds) - 0.004f, 0.002f, 1.0f};
    d.layers.push_back(l);
    d.levels.gain = 0.5f;
    c->samples = toPcm16(renderEffect(d));
    return c;
}

// Waits for the audio thread, which plays in real time: true once `done` holds, false after 10 s.
template <class F> bool waitFor(F done) {
    // The steady clock is not moved by changes of the system time, so the limit stays ten seconds.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::unique_ptr<SdlMixerOutput> openDummy(int channels = 16) {
    std::string error;
    auto out = SdlMixerOutput::open({.effectChannels = channels, .bufferSamples = 512, .driver = "dummy"}, error);
    // A failed expectation does not stop the test, and the pointer returned is then null; callers
    // therefore assert on it before use.
    EXPECT_TRUE(out) << error;
    return out;
}

TEST(SdlMixerOutputTest, AnEffectKeepsItsChannelAndClipUntilItHasPlayed) {
    auto out = openDummy();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->driver(), "dummy");
    auto clip = tone("a", 0.1);
    std::weak_ptr<const AudioClip> watch = clip;
    // The clip is moved in, so the output holds the only reference and the weak pointer follows
    // the output's hold on it alone.
    out->playEffect(std::move(clip), 1.0f);
    EXPECT_EQ(out->playingEffects(), 1);
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(waitFor([&] { return out->playingEffects() == 0; }));
    // The clip is already released when the count reads 0, so finished effects do not pile up in
    // memory.
    EXPECT_TRUE(watch.expired());
}

TEST(SdlMixerOutputTest, WhenEveryChannelIsBusyTheOldestEffectMakesWay) {
    auto out = openDummy(2);
    ASSERT_TRUE(out);
    std::vector<std::weak_ptr<const AudioClip>> watch;
    for (const char* name : {"first", "second", "third"}) {
        // Two seconds is far longer than the loop takes, so no tone ends by itself and the third
        // has to push one out of the two channels.
        auto clip = tone(name, 2.0);
        watch.push_back(clip);
        out->playEffect(std::move(clip), 1.0f);
    }
    EXPECT_EQ(out->playingEffects(), 2);
    // The oldest clip is released within the playEffect call that replaces it; there is no wait
    // here.
    EXPECT_TRUE(watch[0].expired());
    EXPECT_FALSE(watch[1].expired());
    EXPECT_FALSE(watch[2].expired());
    out->stopEffects();
    EXPECT_EQ(out->playingEffects(), 0);
}

TEST(SdlMixerOutputTest, PausedSoundsWaitForResume) {
    auto out = openDummy();
    ASSERT_TRUE(out);
    out->playEffect(tone("a", 0.05), 1.0f);
    out->pause();
    out->playEffect(tone("b", 0.05), 1.0f); // started while paused: waits too
    // Six times the length of either tone: both would be over by now if the pause did not hold
    // them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(out->playingEffects(), 2);
    out->resume();
    EXPECT_TRUE(waitFor([&] { return out->playingEffects() == 0; }));
}

TEST(SdlMixerOutputTest, ANewLoopFadesInWhileTheOldOneFadesOut) {
    auto out = openDummy();
    ASSERT_TRUE(out);
    auto a = tone("Loop A", 0.5);
    auto b = tone("Loop B", 0.5);
    std::weak_ptr<const AudioClip> watchA = a;
    out->playMusic(std::move(a), 1.0f, 0.1f);
    EXPECT_EQ(out->music()->name, "Loop A");
    std::this_thread::sleep_for(std::chrono::milliseconds(700)); // longer than the clip: it loops
    EXPECT_EQ(out->music()->name, "Loop A");
    // The new loop counts as the current music at once, while the old one is still heard for its
    // 0.2 s fade.
    out->playMusic(std::move(b), 1.0f, 0.2f);
    EXPECT_EQ(out->music()->name, "Loop B");
    EXPECT_TRUE(out->musicFadingOut());
    EXPECT_TRUE(waitFor([&] { return !out->musicFadingOut(); }));
    // The old clip must live through its fade and be released after it; freeing it earlier would
    // take samples away from the audio thread.
    EXPECT_TRUE(watchA.expired());
    EXPECT_EQ(out->music()->name, "Loop B");
    out->stopMusic(0.0f);
    EXPECT_EQ(out->music(), nullptr);
}

TEST(SdlMixerOutputTest, TheCardReceivesTheEffectAtItsVolume) {
    test::TempDir dir;
    std::string file = (dir / "card.raw").string();
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // The disk driver takes its file name from the environment, so the variable above has to be
    // set before the output is opened.
    std::string error;
    auto out = SdlMixerOutput::open({.bufferSamples = 512, .driver = "disk"}, error);
    ASSERT_TRUE(out) << error;
    auto clip = tone("a", 0.2);
    // Read before the clip is moved away, after which the pointer is empty.
    size_t length = clip->samples.size();
    out->playEffect(std::move(clip), 0.5f);
    ASSERT_TRUE(waitFor([&] { return out->playingEffects() == 0; }));
    out.reset(); // closes the file
    ::unsetenv("SDL_DISKAUDIOFILE");

    std::string raw = test::readFile(file);
    std::vector<std::int16_t> heard(raw.size() / 2);
    std::memcpy(heard.data(), raw.data(), heard.size() * 2);
    int peak = 0;
    size_t loud = 0;
    for (std::int16_t s : heard) {
        peak = std::max(peak, std::abs(int(s)));
        // Adds 1 for each sample well above silence, which leaves out the quiet stretches before
        // and after the tone.
        loud += std::abs(int(s)) > 1000;
    }
    // Half of full scale at volume 0.5 peaks at 32767 / 4 = 8191. A sine of that height is above
    // 1000 for about 92% of its samples, as asin(1000 / 8191) is 0.122 of a quarter turn of 1.571,
    // or 8%. A tone cut short or played twice would miss the second range.
    EXPECT_NEAR(peak, 32767 / 4, 200);                                       // a half-scale tone at half volume
    EXPECT_NEAR(double(loud), 0.92 * double(length), 0.05 * double(length)); // the whole tone, once
}

} // namespace
