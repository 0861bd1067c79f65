/*
 * Renders sounds from JSON texts and measures the samples, without comparing them to stored
 * recordings. Small helpers turn a text into samples and find the peak, pitch, brightness or
 * loudness of a stretch, and the tests compare these with values worked out from the description.
 * They cover repeatability, lengths, envelopes, levels, slides, filters, music loops, resampling
 * and the conversion to 16 bits.
 */
#include "platform/audio/Synth.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

using namespace jf;

namespace {

SoundDescription parse(const std::string& json) {
    return parseSoundDescription(nlohmann::json::parse(json), "test.json");
}

std::vector<float> render(const std::string& json) {
    return renderSound(parse(json));
}

// Index of the sample at a time, cut down to a whole number; the tests also use it as the length
// of a stretch in samples.
size_t at(double seconds) {
    return static_cast<size_t>(seconds * SAMPLE_RATE);
}

// A window that reaches past the end is cut short, and one wholly past it gives 0, the same as
// silence.
float peakIn(const std::vector<float>& s, double from, double to) {
    float p = 0.0f;
    for (size_t i = at(from); i < std::min(s.size(), at(to)); ++i)
        p = std::max(p, std::abs(s[i]));
    return p;
}

// Frequency from the rising zero crossings in a window (Hz).
template <class T> double pitchIn(const std::vector<T>& s, double from, double to) {
    int crossings = 0;
    for (size_t i = at(from) + 1; i < std::min(s.size(), at(to)); ++i)
        crossings += s[i - 1] < 0 && s[i] >= 0;
    return crossings / (to - from);
}

// Share of a signal's energy above a few kilohertz, from its first differences.
double brightness(const std::vector<float>& s) {
    double all = 0.0, diff = 0.0;
    for (size_t i = 1; i < s.size(); ++i) {
        all += double(s[i]) * s[i];
        diff += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    }
    return diff / std::max(all, 1e-12);
}

TEST(SynthTest, EverySoundOfTheGameRendersTheSameSamplesEveryTime) {
    int sounds = 0;
    for (const auto& e : std::filesystem::directory_iterator(test::assetsDir() / "Sounds")) {
        if (e.path().extension() != ".json")
            continue;
        SoundDescription d = parseSoundDescription(nlohmann::json::parse(test::readFile(e.path())), e.path().string());
        std::vector<float> a = renderSound(d);
        std::vector<float> b = renderSound(d);
        EXPECT_FALSE(a.empty()) << e.path();
        // Compares exactly, without a tolerance: both renders use the same description, so a
        // difference means that something other than it has an influence.
        EXPECT_TRUE(a == b) << e.path();
        ++sounds;
    }
    EXPECT_GT(sounds, 0);
}

TEST(SynthTest, ANoiseLayerFollowsItsSeed) {
    auto a = render(R"({"layers": [{"wave": "noise", "seed": 1}]})");
    auto b = render(R"({"layers": [{"wave": "noise", "seed": 2}]})");
    // The comparison below reads 1000 samples from both without checking their ends.
    ASSERT_GT(std::min(a.size(), b.size()), 1000u);
    EXPECT_FALSE(std::equal(a.begin(), a.begin() + 1000, b.begin()));
    EXPECT_TRUE(a == render(R"({"layers": [{"wave": "noise", "seed": 1}]})"));
}

struct LengthCase {
    const char* what;
    const char* json;
    double seconds;
};

// The expected lengths add up the stages. One envelope: 0.01 + 0.1 + 0.05 + 0.04 = 0.2 s. Without
// a sustain the level is 0 after the decay, so hold and release add nothing and 0.11 s remain. The
// delayed layer ends at 0.3 + 0.1 = 0.4 s. With a feedback of 0 the echo is heard once, 0.1 s
// after the layer of 0.1 s, which makes 0.2 s.
TEST(SynthTest, AnEffectLastsUntilItsLastLayerAndEchoHaveEnded) {
    for (LengthCase c : {
             LengthCase{"one envelope",
                        R"({"layers": [{"envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.5, "hold": 0.05,
                            "release": 0.04}}]})",
                        0.2},
             LengthCase{"a release after no sustain",
                        R"({"layers": [{"envelope": {"attack": 0.01, "decay": 0.1, "hold": 0.05, "release": 0.04}}]})",
                        0.11},
             LengthCase{"a delayed layer",
                        R"({"layers": [{"envelope": {"attack": 0.01, "decay": 0.05, "release": 0.04}},
                                       {"delay": 0.3, "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.5,
                                        "release": 0.04}}]})",
                        0.4},
             LengthCase{"a single echo",
                        R"({"layers": [{"envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.5, "release": 0.04}}],
                            "echo": {"delay": 0.1, "feedback": 0, "mix": 0.5}})",
                        0.2},
         }) {
        auto s = render(c.json);
        EXPECT_NEAR(double(s.size()) / SAMPLE_RATE, c.seconds, 0.001) << c.what; // less its inaudible end
    }
}

TEST(SynthTest, TheEnvelopeRisesHoldsItsSustainAndEndsInSilence) {
    auto s = render(R"({"layers": [{"frequency": 1000, "envelope":
        {"attack": 0.05, "decay": 0.1, "sustain": 0.5, "hold": 0.1, "release": 0.1}}]})");
    // The stages add up to 0.05 + 0.1 + 0.1 + 0.1 = 0.35 s. The windows below lie at the start,
    // around the top at 0.05 s, inside the hold from 0.15 to 0.25 s, and at the end of the
    // release. At 1000 Hz even the shortest spans two cycles, so its peak shows the envelope.
    ASSERT_NEAR(double(s.size()), double(at(0.35)), 0.001 * SAMPLE_RATE);
    EXPECT_LT(peakIn(s, 0.0, 0.002), 0.05f);
    EXPECT_GT(peakIn(s, 0.045, 0.055), 0.95f);
    EXPECT_NEAR(peakIn(s, 0.16, 0.24), 0.5f, 0.02f);
    EXPECT_LT(peakIn(s, 0.34, 0.35), 0.01f);
    EXPECT_EQ(s.back(), 0.0f);
}

// RMS level of the loudest 100 ms, dB of full scale.
double loudness(const std::vector<float>& s) {
    double loudest = 0.0;
    for (size_t start = 0; start + at(0.1) <= s.size(); start += 441) {
        double sum = 0.0;
        for (size_t i = start; i < start + at(0.1); ++i)
            sum += double(s[i]) * s[i];
        loudest = std::max(loudest, sum / double(at(0.1)));
    }
    return 10.0 * std::log10(loudest);
}

TEST(SynthTest, LevelsReachTheirPeakOrLoudness) {
    for (float peak : {0.3f, 0.8f}) {
        // The gain of 3 must not show in the result, as a given peak sets the final level.
        auto s = render(R"({"peak": )" + std::to_string(peak) + R"(, "layers": [{"wave": "saw", "gain": 3}]})");
        EXPECT_NEAR(peakIn(s, 0.0, 1.0), peak, 1e-6f);
    }
    auto halved = render(R"({"gain": 0.5, "layers": [{"envelope": {"attack": 0.01, "decay": 0.1}}]})");
    EXPECT_NEAR(peakIn(halved, 0.0, 1.0), 0.5f, 0.01f);
    // A short burst inside a longer, quieter sound: its loudest stretch counts.
    const char* burst = R"({"loudness": %d, "layers": [
        {"wave": "noise", "envelope": {"attack": 0.001, "decay": 0, "sustain": 1, "hold": 0.15, "release": 0.001}},
        {"delay": 0.2, "envelope": {"attack": 0.01, "decay": 0.5}, "gain": 0.1}]})";
    // The burst lasts about 0.152 s, so a 100 ms window fits wholly inside it, and the quiet layer
    // starts only at 0.2 s.
    for (int target : {-20, -12}) {
        char json[512];
        std::snprintf(json, sizeof json, burst, target);
        EXPECT_NEAR(loudness(render(json)), target, 0.1) << target;
    }
    // A level of -2 dB is an RMS of 0.794, and a sine with that needs a peak of 0.794 * 1.414 =
    // 1.12. The peak limit wins over the wanted loudness.
    auto loudSine = render(R"({"loudness": -2, "layers": [{"envelope": {"decay": 0, "sustain": 1, "hold": 0.3}}]})");
    EXPECT_NEAR(peakIn(loudSine, 0.0, 1.0), LOUDNESS_PEAK_LIMIT, 1e-6f); // a sine at -2 dB RMS would clip
}

TEST(SynthTest, APitchSlideGlidesToItsTargetAndStaysThere) {
    auto s = render(R"({"layers": [{"frequency": 800, "slide": {"to": 200, "time": 0.4},
        "envelope": {"attack": 0.001, "decay": 0, "sustain": 1, "hold": 0.7}}]})");
    // Two octaves in 0.4 s are 0.1 octave in 0.02 s, so the pitch falls from 800 to about 746 Hz,
    // 773 on average. In so short a window one crossing counts for 50 Hz, hence the wide
    // tolerance.
    EXPECT_NEAR(pitchIn(s, 0.0, 0.02), 773.0, 60.0); // the mean of the glide over the window
    EXPECT_NEAR(pitchIn(s, 0.45, 0.65), 200.0, 10.0);
}

TEST(SynthTest, ALayerPlaysItsFrequencyOrTheNoteTimesItsRatio) {
    struct Case {
        const char* sound;
        double hz;
    };
    // Holds a constant level through the measured window from 0.05 to 0.25 s.
    const char* steady = R"("envelope": {"attack": 0.002, "decay": 0, "sustain": 1, "hold": 0.3})";
    auto effect = [&](const char* pitch) { return std::string(R"({"layers": [{)") + pitch + ", " + steady + "}]}"; };
    auto music = [&](const char* pitch, const char* notes) {
        return std::string(R"({"tempo": 60, "beats": 1, "step": 1, "instruments": {"i": {"layers": [{)") + pitch +
               ", " + steady + R"(}]}}, "tracks": [{"instrument": "i", "legato": 1, "notes": ")" + notes + R"("}]})";
    };
    // C5 is 523.25 Hz, so half of it is 261.6. An "x" step plays at 440 Hz, which times 3 gives
    // 1320. A layer with its own frequency stays at 100 Hz whatever the note.
    for (const auto& [sound, hz] : {
             std::pair{effect(R"("note": "A4", "ratio": 2)"), 880.0},
             std::pair{effect(R"("frequency": 300, "ratio": 0.5)"), 150.0},
             std::pair{music(R"("ratio": 0.5)", "C5"), 261.6},
             std::pair{music(R"("ratio": 3)", "x"), 1320.0},
             std::pair{music(R"("frequency": 100)", "C5"), 100.0},
         })
        EXPECT_NEAR(pitchIn(render(sound), 0.05, 0.25), hz, 10.0) << sound;
}

TEST(SynthTest, FiltersTakeAwayTheHighsOrTheLows) {
    // The %s stands inside the layer after its envelope, so a filter put there has to begin with a
    // comma, and an empty text leaves the noise unfiltered.
    const char* base = R"({"layers": [{"wave": "noise", "envelope": {"attack": 0.01, "decay": 0, "sustain": 1,
        "hold": 0.3}%s}]})";
    auto with = [&](const char* filter) {
        char buf[512];
        std::snprintf(buf, sizeof buf, base, filter);
        return brightness(render(buf));
    };
    double plain = with("");
    EXPECT_LT(with(R"(, "filter": {"type": "lowpass", "cutoff": 300})"), 0.05 * plain);
    EXPECT_GT(with(R"(, "filter": {"type": "highpass", "cutoff": 12000})"), 1.4 * plain);
}

// Two seconds at 120 beats a minute; a long last note that rings past the end.
std::string loopJson(float release, const char* notes) {
    return R"({"tempo": 120, "beats": 4, "step": 1, "instruments": {"bell": {"layers": [{"ratio": 1,
        "envelope": {"attack": 0.002, "decay": 0.05, "sustain": 0.8, "release": )" +
           std::to_string(release) + R"(}}]}}, "tracks": [{"instrument": "bell", "legato": 0.5, "notes": ")" + notes +
           R"("}]})";
}

TEST(SynthTest, MusicIsOneExactPassWithTheTailOfItsEndAtItsStart) {
    auto ringing = render(loopJson(1.0f, ". . . A4"));
    ASSERT_EQ(ringing.size(), at(2.0));
    // The release of 1 s runs until 2.75 s, and the 0.75 s past the end are heard at the start of
    // the loop, where the notes themselves are rests.
    EXPECT_GT(peakIn(ringing, 0.0, 0.3), 0.1f);
    auto dry = render(loopJson(0.0f, ". . . A4"));
    // With no release nothing is carried over, so everything before the note is exactly 0.
    EXPECT_EQ(peakIn(dry, 0.0, 1.5), 0.0f);
    EXPECT_NEAR(pitchIn(dry, 1.52, 1.74), 440.0, 10.0);
}

TEST(SynthTest, AShortPatternRepeatsOverTheWholeLoop) {
    auto s = render(R"({"tempo": 120, "beats": 8, "step": 0.5, "instruments": {"kick": {"layers": [{"frequency": 100,
        "envelope": {"attack": 0.001, "decay": 0.1, "release": 0.01}}]}},
        "tracks": [{"instrument": "kick", "notes": "x . . ."}]})");
    ASSERT_EQ(s.size(), at(4.0));
    // These are seconds: the pattern of four half beats lasts 2 beats, or 1 s, and the loop of 8
    // beats 4 s. Each hit is over after about 0.1 s, so the rest of its second is exactly silent.
    for (double beat : {0.0, 1.0, 2.0, 3.0}) {
        EXPECT_GT(peakIn(s, beat, beat + 0.05), 0.5f) << beat;
        EXPECT_EQ(peakIn(s, beat + 0.2, beat + 0.95), 0.0f) << beat;
    }
}

TEST(SynthTest, ResamplingChangesLengthAndPitchTogether) {
    auto tone = toPcm16(render(R"({"layers": [{"frequency": 440, "envelope": {"attack": 0.005, "decay": 0,
        "sustain": 1, "hold": 0.5}}]})"));
    EXPECT_TRUE(resample(tone, 1.0f) == tone);
    for (float pitch : {0.5f, 2.0f}) {
        auto s = resample(tone, pitch);
        // The last place read is the last sample: 1001 samples give 1000 / 2 + 1 = 501 at double
        // speed and 2001 at half speed.
        EXPECT_EQ(s.size(), size_t(std::floor(double(tone.size() - 1) / pitch)) + 1) << pitch;
        EXPECT_NEAR(pitchIn(s, 0.05, 0.2), 440.0 * pitch, 15.0) << pitch;
    }
}

TEST(SynthTest, SixteenBitSamplesAreRoundedAndClamped) {
    // Full scale is 32767 on both sides, so -1 gives -32767 and not -32768. 0.5 gives 16383.5,
    // which is rounded to 16384, and the values of 2 are clamped first.
    std::vector<std::int16_t> want = {-32767, -32767, 0, 16384, 32767, 32767};
    EXPECT_EQ(toPcm16({-2.0f, -1.0f, 0.0f, 0.5f, 1.0f, 2.0f}), want);
}

} // namespace
