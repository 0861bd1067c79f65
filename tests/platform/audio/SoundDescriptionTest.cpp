/*
 * Passes JSON texts to parseSoundDescription and checks the result, which holds either an effect
 * or a piece of music. A table of bad sounds runs through one parameterised test, where each must
 * raise a ContentError with the right file, JSON path and message. The remaining tests parse good
 * texts and check the values worked out on the way: note frequencies, slides in semitones, which
 * layers follow the note, and the notes of repeated patterns.
 */
#include "platform/audio/SoundDescription.h"

#include "platform/content/ContentError.h"

#include <gtest/gtest.h>

using namespace jf;

namespace {

struct BadSound {
    // Becomes the name of the test as well, so it must stay unique once its spaces are turned into
    // underscores.
    const char* what;
    const char* json;
    // Where the error is expected, as a JSON pointer with list positions counted from 0; an empty
    // path means the whole document.
    const char* path;
    const char* message; // part of the message
};

class SoundDescriptionErrorTest : public ::testing::TestWithParam<BadSound> {};

TEST_P(SoundDescriptionErrorTest, NamesTheFileAndTheJsonPath) {
    const BadSound& c = GetParam();
    try {
        // The text itself has to be well-formed JSON. A syntax error would throw the JSON
        // library's own exception, which the handler here does not catch.
        parseSoundDescription(nlohmann::json::parse(c.json), "Sounds/Bad.json");
        FAIL() << c.what << ": no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "Sounds/Bad.json") << c.what;
        EXPECT_EQ(e.jsonPath(), c.path) << c.what << ": " << e.what();
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
}

// Ends in a comma, so it is only valid with more keys after it; music() adds the tracks and the
// braces. The loop is 4 beats long and "lead" is its only instrument.
const char* MUSIC_HEAD = R"("tempo": 120, "beats": 4, "instruments": {"lead": {"layers": [{"ratio": 1}]}}, )";

std::string music(const char* tracks) {
    return std::string("{") + MUSIC_HEAD + "\"tracks\": " + tracks + "}";
}

// The table keeps bare pointers, so texts put together at run time live in these file-level
// strings. A c_str() taken from a temporary would dangle by the time the tests run.
const std::string UNKNOWN_INSTRUMENT = music(R"([{"instrument": "tuba", "notes": "C4"}])");
// The bad token is the third one, and the message counts steps from 1, hence "step 3".
const std::string BAD_TOKEN = music(R"([{"instrument": "lead", "notes": "C4 E4 H4 ."}])");
// A "_" lengthens the note before it, and the first step has none.
const std::string HOLD_NOTHING = music(R"([{"instrument": "lead", "notes": "_ C4"}])");
// Three steps of one beat each last 3 beats, against a loop of 4; the message gives the 3.
const std::string PATTERN_TOO_LONG = music(R"([{"instrument": "lead", "step": 1, "notes": "C4 D4 E4"}])");
// The error points at the track, since a missing key has no path of its own.
const std::string NO_NOTES = music(R"([{"instrument": "lead"}])");

// The expected paths follow a pattern. A wrong value or unknown key is reported at its own place,
// as "/layers/0/wave" is. A missing key is reported at the object that lacks it, so a filter
// without a type gives "/layers/0/filter". Two keys that exclude each other are reported at the
// object holding both: "note" with "frequency" gives "/layers/0", and "peak" with "loudness" the
// root. The negative time sits in the second layer to show that the index is really counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundDescriptionErrorTest,
    ::testing::Values(
        BadSound{"not an object", "[1, 2]", "", "expected an object"},
        BadSound{"no layers", "{}", "", "needs \"layers\""},
        BadSound{"empty layers", R"({"layers": []})", "/layers", "1 to 16 layers"},
        BadSound{"unknown key", R"({"layers": [{"colour": 1}]})", "/layers/0/colour", "unknown key 'colour'"},
        BadSound{"unknown wave", R"({"layers": [{"wave": "sin"}]})", "/layers/0/wave", "unknown value \"sin\""},
        BadSound{"text for a number", R"({"layers": [{"frequency": "high"}]})", "/layers/0/frequency",
                 "expected a number"},
        BadSound{"negative time", R"({"layers": [{}, {"envelope": {"attack": -1}}]})", "/layers/1/envelope/attack",
                 "between 0 and 10"},
        BadSound{"sustain above full", R"({"layers": [{"envelope": {"sustain": 2}}]})", "/layers/0/envelope/sustain",
                 "between 0 and 1"},
        BadSound{"fractional seed", R"({"layers": [{"wave": "noise", "seed": 1.5}]})", "/layers/0/seed",
                 "expected a whole number"},
        BadSound{"bad note name", R"({"layers": [{"note": "H4"}]})", "/layers/0/note", "note name"},
        BadSound{"two pitches", R"({"layers": [{"note": "C4", "frequency": 200}]})", "/layers/0",
                 "either \"frequency\" or \"note\""},
        BadSound{"ratio of noise", R"({"layers": [{"wave": "noise", "ratio": 2}]})", "/layers/0/ratio", "no pitch"},
        BadSound{"zero ratio", R"({"layers": [{"ratio": 0}]})", "/layers/0/ratio", "above 0"},
        BadSound{"slide without target", R"({"layers": [{"slide": {"time": 0.1}}]})", "/layers/0/slide",
                 "either \"to\""},
        BadSound{"slide of noise", R"({"layers": [{"wave": "noise", "slide": {"semitones": 3}}]})", "/layers/0/slide",
                 "no pitch"},
        BadSound{"filter without type", R"({"layers": [{"filter": {"cutoff": 500}}]})", "/layers/0/filter",
                 "needs a \"type\""},
        BadSound{"zero echo delay", R"({"layers": [{}], "echo": {"delay": 0}})", "/echo/delay", "above 0"},
        BadSound{"peak above full scale", R"({"layers": [{}], "peak": 1.5})", "/peak", "between 0 and 1"},
        BadSound{"unknown instrument", UNKNOWN_INSTRUMENT.c_str(), "/tracks/0/instrument", "no instrument \"tuba\""},
        BadSound{"bad note token", BAD_TOKEN.c_str(), "/tracks/0/notes", "step 3: \"H4\""},
        BadSound{"hold at the start", HOLD_NOTHING.c_str(), "/tracks/0/notes", "holds nothing"},
        BadSound{"pattern longer than the loop", PATTERN_TOO_LONG.c_str(), "/tracks/0/notes", "lasts 3"},
        BadSound{"track without notes", NO_NOTES.c_str(), "/tracks/0", "needs \"notes\""},
        BadSound{"peak on an instrument",
                 R"({"tempo": 120, "beats": 4, "instruments": {"lead": {"peak": 0.5, "layers": [{}]}},
                     "tracks": [{"instrument": "lead", "notes": "C4"}]})",
                 "/instruments/lead/peak", "give the music a \"peak\""},
        BadSound{"peak and loudness", R"({"layers": [{}], "peak": 0.5, "loudness": -12})", "", "either \"peak\""},
        BadSound{"loudness above full scale", R"({"layers": [{}], "loudness": 3})", "/loudness", "between -60 and -1"},
        BadSound{"absolute slide of a layer that follows the note",
                 R"({"tempo": 120, "instruments": {"lead": {"layers": [{"slide": {"to": 300}}]}},
                     "tracks": [{"instrument": "lead", "notes": "C4"}]})",
                 "/instruments/lead/layers/0/slide/to", "by \"semitones\""},
        BadSound{"instrument layer key", R"({"tempo": 120, "instruments": {"lead": {"layers": [{"ratio": "x"}]}},
                     "tracks": [{"instrument": "lead", "notes": "C4"}]})",
                 "/instruments/lead/layers/0/ratio", "expected a number"}),
    [](const ::testing::TestParamInfo<BadSound>& param) {
        // GoogleTest wants names of letters, digits and underscores, so "no layers" becomes
        // "no_layers". The cast is needed because isalnum is undefined for negative char values.
        std::string name;
        for (const char* p = param.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(SoundDescriptionTest, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        float hz;
    };
    // A4 is 440 Hz and each semitone a factor of 2^(1/12): C4 lies 9 below, 440 * 2^(-9/12) =
    // 261.626, and Bb5 13 above. A text that is no note name gives 0: an unknown letter, a missing
    // octave, a two-digit octave or a small letter.
    for (Case c : {Case{"A4", 440.0f}, Case{"C4", 261.626f}, Case{"F#3", 184.997f}, Case{"Bb5", 932.328f},
                   Case{"A0", 27.5f}, Case{"H4", 0.0f}, Case{"C", 0.0f}, Case{"C10", 0.0f}, Case{"c4", 0.0f}})
        EXPECT_NEAR(noteFrequency(c.name), c.hz, 0.01f) << c.name;
}

TEST(SoundDescriptionTest, ASlideToAFrequencyBecomesSemitonesFromTheStart) {
    auto d = parseSoundDescription(nlohmann::json::parse(R"({"layers": [
        {"frequency": 400, "slide": {"to": 100, "time": 0.2}},
        {"frequency": 200, "ratio": 2, "slide": {"to": 800, "time": 0.2}}]})"),
                                   "x.json");
    // std::get throws if the text was parsed as music, so this line also checks the kind of sound.
    const auto& layers = std::get<EffectDescription>(d).layers;
    EXPECT_TRUE(layers[0].slide.active);
    // From 400 to 100 Hz is a quarter, 12 * log2(1/4) = -24 semitones.
    EXPECT_NEAR(layers[0].slide.semitones, -24.0f, 1e-4f);
    // The slide starts from the frequency after its ratio: 200 * 2 = 400 Hz, and 800 is one octave
    // up. Measured from 200 it would be 24.
    EXPECT_NEAR(layers[1].slide.semitones, 12.0f, 1e-4f);
}

TEST(SoundDescriptionTest, OnlyInstrumentLayersWithoutAPitchOfTheirOwnFollowTheNote) {
    auto d = parseSoundDescription(nlohmann::json::parse(R"({"tempo": 120, "beats": 1,
        "instruments": {"kit": {"layers": [{"ratio": 2}, {"frequency": 60}, {"note": "C2", "ratio": 3}]}},
        "tracks": [{"instrument": "kit", "notes": "x"}]})"),
                                   "x.json");
    const auto& layers = std::get<MusicDescription>(d).instruments.at("kit").layers;
    // A ratio alone leaves the pitch to the note. A frequency or a note name fixes it, even with a
    // ratio beside it, as in the third layer.
    EXPECT_TRUE(layers[0].followsNote);
    EXPECT_FALSE(layers[1].followsNote);
    EXPECT_FALSE(layers[2].followsNote);
    auto effect = parseSoundDescription(nlohmann::json::parse(R"({"layers": [{"ratio": 2}]})"), "x.json");
    // The same layer in an effect has no note to follow.
    EXPECT_FALSE(std::get<EffectDescription>(effect).layers[0].followsNote);
}

TEST(SoundDescriptionTest, PatternsRepeatOverTheLoopAndHoldsLengthenNotes) {
    auto d = parseSoundDescription(nlohmann::json::parse(R"({
        "tempo": 120, "beats": 8, "step": 1,
        "instruments": {"lead": {"layers": [{"ratio": 1}]}},
        "tracks": [{"instrument": "lead", "legato": 1, "notes": "C4+E4 _ . A4"}]})"),
                                   "x.json");
    const MusicDescription& m = std::get<MusicDescription>(d);
    ASSERT_EQ(m.tracks.size(), 1u);
    // Four steps of one beat make a pattern of 4 beats, which fits twice into the 8 beats. The
    // chord gives two notes at beat 0, "_" holds both for a second beat, "." is a rest and A4
    // starts at beat 3. With a legato of 1 the notes keep their full length.
    const auto& notes = m.tracks[0].notes;
    ASSERT_EQ(notes.size(), 6u); // two patterns of a two-note chord and one note
    EXPECT_DOUBLE_EQ(notes[0].startBeat, 0.0);
    EXPECT_DOUBLE_EQ(notes[0].lengthBeats, 2.0);
    EXPECT_DOUBLE_EQ(notes[1].lengthBeats, 2.0);
    EXPECT_NEAR(notes[1].frequency, noteFrequency("E4"), 1e-3f);
    EXPECT_DOUBLE_EQ(notes[2].startBeat, 3.0);
    EXPECT_DOUBLE_EQ(notes[2].lengthBeats, 1.0);
    // The second pass is the first moved on by 4 beats: the chord at 4 and A4 at 3 + 4 = 7.
    EXPECT_DOUBLE_EQ(notes[3].startBeat, 4.0);
    EXPECT_DOUBLE_EQ(notes[5].startBeat, 7.0);
    // 8 beats at 120 a minute take 4 s.
    EXPECT_DOUBLE_EQ(m.seconds(), 4.0);
}

} // namespace
