/*
 * Follows the sound, music and vibration switches through the places they live in: the PlayerPrefs
 * store, the audio and haptics services, and the labels of the settings screen. A restart is
 * simulated by replacing the engine while the data folder stays, so what survives must have come
 * from the store. The services are read through applied(), which returns the three states as one
 * comparable value.
 */
#include "flow/FlowHarness.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Haptics.h"
#include "platform/ui/RectTransform.h"
#include "ui/GameSettings.h"
#include "ui/SettingsScreen.h"

using namespace jf;

namespace {

// The defaulted comparison lets a single check cover all three switches, so a change to the wrong
// one is noticed too.
struct Switches {
    bool sound, music, vibration;
    bool operator==(const Switches&) const = default;
};

// GoogleTest uses this operator to print the values when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Switches& s) {
    return os << "sound " << s.sound << ", music " << s.music << ", vibration " << s.vibration;
}

// What the services of the current engine do now.
Switches applied() {
    // The services are looked up again on each call, because restart() replaces the engine they
    // belong to.
    return {Audio::current().effectsEnabled(), Audio::current().musicEnabled(), Haptics::current().enabled()};
}

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() { flow::registerEverything(); }

    test::TempDir data;
    // Held by pointer so that restart() can replace it. The data folder is declared first and
    // therefore outlives it.
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(EngineConfig{test::assetsDir(), data.path()});

    // A new run on the same data folder, with the stored settings applied as the game's start does.
    void restart() {
        // The old engine is destroyed first. With the assignment alone, the new one would be built
        // while the old one still existed on the same folder.
        engine.reset();
        engine = std::make_unique<Engine>(EngineConfig{test::assetsDir(), data.path()});
        GameSettings::applyStored();
    }
};

TEST_F(SettingsTest, EverySwitchIsOnUntilTheStoreSaysOtherwise) {
    GameSettings::applyStored();
    EXPECT_EQ(applied(), (Switches{true, true, true}));
    for (Setting s : {Setting::Sound, Setting::Music, Setting::Vibration})
        EXPECT_TRUE(GameSettings::isOn(s));
}

TEST_F(SettingsTest, ASwitchAppliesAtOnceAndSurvivesARestart) {
    struct Case {
        Setting setting;
        const char* key;
        Switches after;
    };
    const Case cases[] = {
        {Setting::Sound, "SoundOn", {false, true, true}},
        {Setting::Music, "MusicOn", {true, false, true}},
        {Setting::Vibration, "VibrationOn", {true, true, false}},
    };
    for (const Case& c : cases) {
        // The previous round leaves its key stored as 1, so the store is emptied and applied again
        // to start with nothing saved.
        PlayerPrefs::deleteAll();
        GameSettings::applyStored();
        GameSettings::set(c.setting, false);
        EXPECT_EQ(applied(), c.after) << c.key;
        EXPECT_EQ(PlayerPrefs::store().kindOf(c.key), "int");
        // The default of -1 tells a missing key apart from a stored 0.
        EXPECT_EQ(PlayerPrefs::getInt(c.key, -1), 0) << c.key;
        restart();
        EXPECT_EQ(applied(), c.after) << c.key << " after a restart";
        GameSettings::set(c.setting, true);
        EXPECT_EQ(PlayerPrefs::getInt(c.key, -1), 1);
        restart();
        EXPECT_EQ(applied(), (Switches{true, true, true})) << c.key;
    }
}

// A value of the wrong type counts as on, even the float 0.0, which looks like off. VibrationOn is
// missing altogether, which is normal and gives no warning, so exactly two are expected.
TEST_F(SettingsTest, AStoredValueThatIsNotAWholeNumberReadsAsOnWithAWarning) {
    LogCapture log;
    PlayerPrefs::setString("MusicOn", "no");
    PlayerPrefs::setFloat("SoundOn", 0.0f);
    restart();
    EXPECT_EQ(applied(), (Switches{true, true, true}));
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 2u);
}

TEST_F(SettingsTest, TheScreensTogglesShowTheSwitchAndFlipIt) {
    // Stored before the screen is created, because the toggles take their labels from the store.
    PlayerPrefs::setInt("MusicOn", 0);
    GameObject& object = instantiate(*Resources::load("Prefabs/UI/SettingsScreen"));
    SettingsScreen* screen = object.getComponent<SettingsScreen>();
    ASSERT_NE(screen, nullptr);
    // Goes through the toggle first, because both toggles have a child named State and a search
    // from the screen root could not tell them apart.
    auto state = [&](const char* toggle) {
        auto* button = TransformUtils::find<RectTransform>(&object.transform(), toggle);
        return TransformUtils::find<Text>(&button->transform(), "State")->text();
    };
    EXPECT_EQ(state("SoundToggle"), "ON");
    EXPECT_EQ(state("MusicToggle"), "OFF");
    TransformUtils::find<Button>(&object.transform(), "SoundToggle")->press();
    TransformUtils::find<Button>(&object.transform(), "MusicToggle")->press();
    EXPECT_EQ(state("SoundToggle"), "OFF");
    EXPECT_EQ(state("MusicToggle"), "ON");
    EXPECT_EQ(PlayerPrefs::getInt("SoundOn", -1), 0);
    EXPECT_EQ(PlayerPrefs::getInt("MusicOn", -1), 1);
    EXPECT_FALSE(Audio::current().effectsEnabled());

    Ref<GameObject> alive(object);
    TransformUtils::find<Button>(&object.transform(), "DoneButton")->press();
    // The removal needs a frame to take effect. After it the screen and object references must not
    // be used, only the Ref.
    engine->frame(1.0f / 60.0f);
    EXPECT_FALSE(alive);
}

} // namespace
