/*
 * Checks that a sound bank renders a sound from its JSON file once, keeps it along with a limited
 * number of resampled pitches, and reports faults by file and JSON path. The fixture tests write
 * small sounds into a temporary asset folder and compare the shared pointers the bank returns,
 * which tells a kept clip from a new one. The last test runs on the game's own sounds instead and
 * checks their levels and lengths.
 */
#include "platform/audio/SoundBank.h"

#include "platform/content/ContentError.h"
#include "platform/content/Resources.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace jf;

namespace {

const char* TONE = R"({"layers": [{"frequency": 440, "envelope": {"attack": 0.005, "decay": 0.2}}]})";

class SoundBankTest : public ::testing::Test {
protected:
    // The order of these members matters: the engine is built from the folder's path and the bank
    // from the engine's resources, and they are destroyed in reverse.
    test::TempDir assets;
    Engine engine{EngineConfig{assets.path(), assets.path()}};
    SoundBank bank{engine.service<Resources>()};

    void write(const std::string& name, const std::string& json) {
        test::writeFile(assets / ("Sounds/" + name + ".json"), json);
    }
    ContentError errorOf(const std::string& name) {
        try {
            bank.clip(name);
        } catch (const ContentError& e) {
            return e;
        }
        // ADD_FAILURE records the failure and carries on, which a function with a return value
        // needs, since FAIL() returns void. The blank error then lets the caller finish its
        // checks.
        ADD_FAILURE() << name << ": no error";
        return ContentError("", "", "");
    }
};

TEST_F(SoundBankTest, ASoundIsRenderedOnceAndSharedAfterwards) {
    write("Tone", TONE);
    auto a = bank.clip("Sounds/Tone");
    EXPECT_EQ(a->name, "Sounds/Tone");
    // The tone has no sustain, so it lasts for attack plus decay: 0.005 + 0.2 = 0.205 s.
    EXPECT_NEAR(a->seconds(), 0.205, 0.001);
    EXPECT_EQ(bank.clip("Sounds/Tone"), a);
    write("Tone", R"({"layers": [{"frequency": 220}]})"); // a changed file is not read again
    EXPECT_EQ(bank.clip("Sounds/Tone"), a);
}

TEST_F(SoundBankTest, NearbyPitchesShareOneResampledCopy) {
    write("Tone", TONE);
    auto base = bank.clip("Sounds/Tone");
    auto up = bank.clip("Sounds/Tone", 1.1f);
    EXPECT_NE(up, base);
    EXPECT_EQ(bank.clip("Sounds/Tone", 1.1003f), up);
    EXPECT_EQ(bank.clip("Sounds/Tone", 1.0002f), base);
    EXPECT_NEAR(up->pitch, 1.1f, 0.006f);
    EXPECT_NEAR(up->seconds(), base->seconds() / up->pitch, 0.001);
    // Pitches outside the range 0.25 to 4 are brought to the nearer limit, so 100 plays at 4 and 0
    // at 0.25.
    EXPECT_NEAR(bank.clip("Sounds/Tone", 100.0f)->pitch, 4.0f, 1e-4f);
    EXPECT_NEAR(bank.clip("Sounds/Tone", 0.0f)->pitch, 0.25f, 1e-4f);
}

TEST_F(SoundBankTest, TheOldestPitchIsDroppedWhenTooManyAreKept) {
    write("Tone", TONE);
    // Only a weak pointer is kept, so the clip lives on just as long as the bank itself holds it,
    // and expired() shows when it was dropped.
    std::weak_ptr<const AudioClip> first = bank.clip("Sounds/Tone", 1.53f);
    EXPECT_FALSE(first.expired());
    // Whole semitones from half speed, skipping speed 1 (the written sound, always kept).
    size_t added = 0;
    // Step i is 0.5 * 2^(i/12), which makes 1.0 at i = 12. The first pitch, 1.53, lies between
    // steps 19 (1.498) and 20 (1.587), so no step asks for it again.
    for (int i = 1; added < SoundBank::PITCHES_PER_SOUND; ++i)
        if (i != 12) {
            bank.clip("Sounds/Tone", 0.5f * std::exp2(float(i) / 12.0f));
            ++added;
            EXPECT_EQ(first.expired(), added == SoundBank::PITCHES_PER_SOUND) << added;
        }
    EXPECT_NEAR(bank.clip("Sounds/Tone", 1.53f)->pitch, 1.53f, 0.006f); // and comes back on demand
}

TEST_F(SoundBankTest, AMissingOrBrokenSoundNamesItsFileAndJsonPath) {
    write("NotJson", "{ \"layers\": [");
    write("BadValue", R"({"layers": [{"envelope": {"decay": "long"}}]})");
    struct Case {
        const char* name;
        std::string file;
        const char* path;
        const char* message;
    };
    for (const Case& c : {
             Case{"Sounds/Missing", (assets / "Sounds/Missing.json").string(), "", "no such sound"},
             Case{"Sounds/NotJson", (assets / "Sounds/NotJson.json").string(), "", "invalid JSON"},
             Case{"Sounds/BadValue", (assets / "Sounds/BadValue.json").string(), "/layers/0/envelope/decay",
                  "expected a number"},
             Case{"../Secrets", "../Secrets", "", "not a sound name"},
         }) {
        ContentError e = errorOf(c.name);
        EXPECT_EQ(e.file(), c.file) << c.name;
        EXPECT_EQ(e.jsonPath(), c.path) << c.name;
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

TEST(SoundBankAssetsTest, EverySoundOfTheGameIsCleanAndInRange) {
    Engine engine{EngineConfig{test::assetsDir(), "."}};
    SoundBank bank{engine.service<Resources>()};
    int sounds = 0;
    for (const auto& e : std::filesystem::directory_iterator(test::assetsDir() / "Sounds")) {
        if (e.path().extension() != ".json")
            continue;
        std::string name = "Sounds/" + e.path().stem().string();
        auto clip = bank.clip(name);
        ++sounds;
        // The samples are widened to int before abs, as -32768 has no positive counterpart in 16
        // bits.
        int peak = 0;
        for (std::int16_t s : clip->samples)
            peak = std::max(peak, std::abs(int(s)));
        // Loud enough to hear, never clipped, and (effects) short and ending in silence.
        EXPECT_GT(peak, 32767 / 8) << name;
        EXPECT_LT(peak, 32767) << name;
        if (clip->music) {
            EXPECT_GT(clip->seconds(), 8.0) << name;
        } else {
            EXPECT_LT(clip->seconds(), 3.0) << name;
            EXPECT_EQ(clip->samples.back(), 0) << name;
            EXPECT_LT(std::abs(int(clip->samples.front())), 32767 / 20) << name; // starts without a click
        }
    }
    // Without this an empty folder would pass with nothing checked.
    EXPECT_GT(sounds, 0);
}

} // namespace
