/*
 * Checks the Haptics service on a machine without a motor, where pulses are only recorded. The
 * record holds each accepted pulse with its strength and engine time, whether or not a device was
 * opened, and is limited to the latest ones.
 */
#include "platform/audio/Haptics.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <limits>

using namespace jf;

namespace {

// The test machine has no haptic motor, as most desktops: pulses are recorded, not played.
class HapticsTest : public ::testing::Test {
protected:
    Engine engine;
    Haptics& haptics = engine.service<Haptics>();
};

TEST_F(HapticsTest, WithoutAMotorOneLineIsLoggedAndEveryPulseIsStillRecorded) {
    LogCapture log;
    EXPECT_FALSE(haptics.openDevice());
    haptics.pulse(0.8f, 0.1f);
    // Moves the engine's clock on by half a second, so the two pulses get different times.
    engine.frame(0.5f);
    haptics.pulse(2.0f, 0.05f);
    EXPECT_EQ(log.lines().size(), 1u);
    // Which line appears depends on the machine: haptics may be present without a motor, or not be
    // available at all.
    EXPECT_TRUE(log.contains("No vibration: this device has no haptic motor") ||
                log.texts(LogLevel::Info).at(0).starts_with("No vibration: haptics are not available"));
    ASSERT_EQ(haptics.pulses().size(), 2u);
    EXPECT_FLOAT_EQ(haptics.pulses()[0].strength, 0.8f);
    EXPECT_GT(haptics.pulses()[1].time, haptics.pulses()[0].time);
    EXPECT_FLOAT_EQ(haptics.pulses()[1].strength, 1.0f); // clamped
}

TEST_F(HapticsTest, SwitchedOffOrGivenNoDurationNothingIsPulsed) {
    haptics.setEnabled(false);
    haptics.pulse(1.0f, 0.2f);
    haptics.setEnabled(true);
    haptics.pulse(1.0f, 0.0f);
    // NaN fails every comparison, so a test such as "duration <= 0" alone would let it through.
    haptics.pulse(1.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(haptics.pulses().empty());
    haptics.pulse(0.5f, 0.1f);
    EXPECT_EQ(haptics.pulses().size(), 1u);
}

TEST_F(HapticsTest, OnlyTheLatestPulsesAreKept) {
    for (int i = 0; i < 200; ++i)
        haptics.pulse(static_cast<float>(i) / 200.0f, 0.1f);
    // Of pulses 0 to 199 the last 64 remain, 136 to 199, so the oldest are the ones given up.
    ASSERT_EQ(haptics.pulses().size(), 64u);
    EXPECT_FLOAT_EQ(haptics.pulses().back().strength, 199.0f / 200.0f);
}

} // namespace
