/*
 * Checks how social and analytics events reach the in-memory EventLog and the JSON-lines file in
 * the engine's data folder. A test adjusts ServiceSettings first, then drives SocialNetwork,
 * Analytics or the EventLog itself, and reads back the file, the kept events and the captured log.
 * Social initialisation needs frames to run before app events are accepted, so those tests call
 * runFor after init, whereas Analytics takes events as soon as initialize returns. The later tests
 * damage or block the file to pin down that records stay whole lines and that a failed write does
 * not lose the event in memory.
 */
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/EventLog.h"
#include "platform/services/ServiceSettings.h"
#include "platform/services/SocialNetwork.h"
#include "support/TestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <sys/resource.h>

using namespace jf;

namespace {

// Parsing doubles as a check: a blank or torn line makes json::parse throw, which fails the
// calling test.
std::vector<nlohmann::json> readLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::istringstream in(test::readFile(file));
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

class ServicesTest : public ::testing::Test {
protected:
    test::TempDir data;
    // Declared after data because it is built from its path; members are destroyed in reverse, so
    // the directory outlives the engine.
    Engine engine{EngineConfig{test::assetsDir(), data.path()}};

    // Steps whole frames of 1/60 s, so the time run can exceed the request by a frame: 0.4 s takes
    // 24 or 25 frames, at most about 0.417 s.
    void runFor(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60)
            engine.frame(1.0f / 60);
    }
};

TEST_F(ServicesTest, SocialInitialisationCompletesOnTheMainThreadAfterTheConfiguredDelay) {
    engine.service<ServiceSettings>().socialInitDelaySeconds = 0.5f;
    SocialNetwork& social = engine.service<SocialNetwork>();
    int completions = 0;
    social.init([&] { ++completions; });
    social.init([&] { ++completions; }); // a second request while the first is pending
    runFor(0.4f);
    EXPECT_FALSE(social.isInitialized());
    EXPECT_EQ(completions, 0);
    runFor(0.2f);
    EXPECT_TRUE(social.isInitialized());
    // The pending request joined the first one: both callbacks ran, once each, about 0.6 s in,
    // past the 0.5 s delay.
    EXPECT_EQ(completions, 2);
    social.init([&] { ++completions; }); // already initialised: at once
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(engine.service<EventLog>().find("social", "Initialize").size(), 1u);
}

TEST_F(ServicesTest, AppEventsAreWrittenAsJsonLinesWithTimeServiceEventAndFields) {
    engine.service<ServiceSettings>().socialInitDelaySeconds = 0.0f;
    SocialNetwork& social = engine.service<SocialNetwork>();
    social.init();
    runFor(0.1f);
    // Capturing starts only after initialisation, so the log holds just what the next call writes.
    LogCapture log;
    social.logAppEvent("LevelStarted", std::nullopt, {{"Index", 3}});

    auto lines = readLines(data / "analytics.jsonl");
    ASSERT_FALSE(lines.empty());
    const nlohmann::json& last = lines.back();
    EXPECT_EQ(last["service"], "social");
    EXPECT_EQ(last["event"], "LevelStarted");
    EXPECT_EQ(last["fields"], nlohmann::json({{"Index", 3}}));
    // Needed besides the comparison above, since nlohmann::json treats 3 and 3.0 as equal and a
    // float would pass there.
    EXPECT_TRUE(last["fields"]["Index"].is_number_integer());
    EXPECT_GT(last["time"].get<double>(), 0.0);
    EXPECT_TRUE(log.contains(R"(social LevelStarted {"Index":3})"));
}

TEST_F(ServicesTest, SocialCallsBeforeInitialisationAreDroppedWithAWarning) {
    SocialNetwork& social = engine.service<SocialNetwork>();
    LogCapture log;
    social.activateApp();
    social.logAppEvent("LevelStarted", std::nullopt, {{"Index", 1}});
    // Dropped means dropped everywhere: nothing is kept in memory, and the file is not even
    // created.
    EXPECT_TRUE(engine.service<EventLog>().events().empty());
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(data / "analytics.jsonl"));
}

TEST_F(ServicesTest, ProgressionEventsCarryTheStatusAndTheProgressionText) {
    Analytics& analytics = engine.service<Analytics>();
    analytics.addProgressionEvent(ProgressionStatus::Start, "1"); // before initialise: dropped
    analytics.initialize();
    analytics.addProgressionEvent(ProgressionStatus::Fail, "12");

    auto events = engine.service<EventLog>().find("analytics", "Progression");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].fields["status"], "Fail");
    EXPECT_EQ(events[0].fields["statusValue"], 3);
    EXPECT_EQ(events[0].fields["progression01"], "12");
}

TEST_F(ServicesTest, IdentifiersComeFromTheSettingsAndTheSecretIsNeverWritten) {
    ServiceSettings& settings = engine.service<ServiceSettings>();
    settings.socialAppId = "app-123";
    settings.analyticsGameKey = "game-key";
    settings.analyticsSecretKey = "very-secret";
    engine.service<SocialNetwork>().init();
    engine.service<Analytics>().initialize();
    // No frame has run since init, so the identifiers must be in the file by the time the two
    // calls return.
    std::string text = test::readFile(data / "analytics.jsonl");
    EXPECT_NE(text.find("app-123"), std::string::npos);
    EXPECT_NE(text.find("game-key"), std::string::npos);
    // Searching the raw text finds the secret under whatever field it might appear; the two finds
    // above prove the file was not simply empty.
    EXPECT_EQ(text.find("very-secret"), std::string::npos);
}

TEST_F(ServicesTest, AnUnwritableEventFileIsReportedOnceAndEventsAreStillKept) {
    // The folder does not exist, so the file cannot be opened. Two events follow, yet one error is
    // expected and both events stay in memory.
    engine.service<ServiceSettings>().eventFileName = "no-such-folder/analytics.jsonl";
    Analytics& analytics = engine.service<Analytics>();
    LogCapture log;
    analytics.initialize();
    analytics.addProgressionEvent(ProgressionStatus::Start, "1");
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_EQ(engine.service<EventLog>().events().size(), 2u);
}

TEST_F(ServicesTest, EventsStartOnANewLineAfterALastLineThatWasTornOff) {
    const std::string complete = R"({"time":1,"service":"social","event":"Old","fields":{}})"
                                 "\n";
    // Nothing, a blank line, a torn first record, and a whole line followed by a torn one. With
    // and without a complete line in front, that makes eight starting files.
    const char* before[] = {"", "\n", R"({"time":1,"service":"soc)", "{\"time\":1}\n{\"ti"};
    for (bool afterACompleteLine : {false, true})
        for (const char* old : before) {
            test::TempDir dir;
            Engine e{EngineConfig{test::assetsDir(), dir.path()}};
            const std::string existing = (afterACompleteLine ? complete : std::string()) + old;
            // With nothing to write the file is left absent, which covers the very first run.
            if (!existing.empty())
                test::writeFile(dir / "analytics.jsonl", existing);
            e.service<Analytics>().initialize();
            e.service<Analytics>().addProgressionEvent(ProgressionStatus::Start, "1");

            const std::string text = test::readFile(dir / "analytics.jsonl");
            ASSERT_TRUE(text.starts_with(existing)) << existing;
            std::string added = text.substr(existing.size());
            // After a tail such as "soc the new text must open with a newline, or the first record
            // would be glued to the torn one. That separator is removed before parsing; after a
            // proper line end none is expected, and an extra one would fail to parse as an empty
            // line.
            if (!existing.empty() && !existing.ends_with('\n')) {
                ASSERT_TRUE(added.starts_with('\n')) << existing;
                added.erase(0, 1);
            }
            std::istringstream lines(added);
            std::vector<std::string> events;
            for (std::string line; std::getline(lines, line);)
                events.push_back(nlohmann::json::parse(line).at("event"));
            EXPECT_EQ(events, (std::vector<std::string>{"Initialize", "Progression"})) << existing;
            EXPECT_TRUE(text.ends_with('\n'));
        }
}

TEST_F(ServicesTest, AWriteThatFailsPartWayLeavesNoPartOfTheLineAndIsReported) {
    const std::string first = R"({"time":0,"service":"social","event":"Old","fields":{}})"
                              "\n";
    test::writeFile(data / "analytics.jsonl", first);
    Analytics& analytics = engine.service<Analytics>();
    LogCapture log;
    {
        // A file size limit a few bytes past the end stands in for a disk that fills mid-line.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with EFBIG instead, the "File too large" looked for below.
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = saved;
        // Ten bytes of the new record still fit before the write is refused, so there is a
        // fragment to clean up. Only the soft limit is lowered, which lets the process raise it
        // again afterwards.
        tight.rlim_cur = first.size() + 10;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
        analytics.initialize();
        // Restored before the checks, because the limit applies to any file this process writes.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    EXPECT_EQ(test::readFile(data / "analytics.jsonl"), first);
    ASSERT_EQ(log.errorCount(), 1);
    EXPECT_NE(log.texts(LogLevel::Error)[0].find("File too large"), std::string::npos) << log.texts(LogLevel::Error)[0];

    analytics.addProgressionEvent(ProgressionStatus::Start, "1"); // the disk has room again
    auto lines = readLines(data / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["event"], "Progression");
    EXPECT_EQ(log.errorCount(), 1);
    // Memory holds both events although the file gained only the second: the failed one is not
    // written later.
    EXPECT_EQ(engine.service<EventLog>().events().size(), 2u);
}

TEST_F(ServicesTest, AFullDiskIsReportedWithItsReason) {
    // On Linux, writes to this device fail with ENOSPC, as on a disk with no space left.
    engine.service<ServiceSettings>().eventFileName = "/dev/full";
    LogCapture log;
    engine.service<Analytics>().initialize();
    engine.service<Analytics>().addProgressionEvent(ProgressionStatus::Start, "1");
    ASSERT_EQ(log.errorCount(), 1);
    EXPECT_NE(log.texts(LogLevel::Error)[0].find("No space left on device"), std::string::npos)
        << log.texts(LogLevel::Error)[0];
    EXPECT_EQ(engine.service<EventLog>().events().size(), 2u);
}

TEST_F(ServicesTest, AnEventWithTextThatIsNotUtf8IsStillOneJsonLine) {
    // The byte ff never occurs in UTF-8, and c3 opens a two-byte sequence that is missing its
    // second byte. Both must come out as U+FFFD, the bytes ef bf bd, since nlohmann::json by
    // default throws when asked to dump invalid UTF-8.
    engine.service<EventLog>().record("social", "Bad\xff", {{"name", "jelly\xc3"}});
    auto lines = readLines(data / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "Bad\xef\xbf\xbd");
    EXPECT_EQ(lines[0]["fields"]["name"], "jelly\xef\xbf\xbd");
}

TEST_F(ServicesTest, AValueToSumThatIsNotANumberIsLeftOutWithAWarning) {
    engine.service<ServiceSettings>().socialInitDelaySeconds = 0.0f;
    SocialNetwork& social = engine.service<SocialNetwork>();
    social.init();
    runFor(0.1f);
    LogCapture log;
    // JSON has no way to write NaN or infinity, so the field is left out while the event itself is
    // still recorded.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        social.logAppEvent("Spent", bad, {{"Index", 1}});
    social.logAppEvent("Spent", 2.5f, {{"Index", 1}});
    auto lines = readLines(data / "analytics.jsonl");
    // Initialisation has written to the file too, so the three events are counted from the end:
    // NaN, infinity, then 2.5, which a float holds exactly.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_FALSE(lines[lines.size() - 3]["fields"].contains("_valueToSum"));
    EXPECT_FALSE(lines[lines.size() - 2]["fields"].contains("_valueToSum"));
    EXPECT_EQ(lines.back()["fields"]["_valueToSum"], 2.5);
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 2u);
}

} // namespace
