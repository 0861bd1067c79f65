/*
 * Checks how a preferences store keeps typed values in a JSON file and what it does when that file
 * or a new value is bad. Each test works in its own temporary folder, often writes the file by
 * hand, opens a store on it, and then opens a second store to see what really reached the disk.
 * LogCapture counts the errors reported on the way, so it has to exist before the store or call it
 * watches. The rule running through the tests is that readable values survive and an unreadable
 * file is kept under another name where it can be moved.
 */
#include "platform/prefs/Prefs.h"

#include "platform/core/Log.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace jf;

namespace {

// Finds the files a store has moved out of the way by the mark in their names. Directory order is
// unspecified, so callers that expect more than one must sort.
std::vector<std::filesystem::path> asideFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().find(".damaged-") != std::string::npos)
            out.push_back(e.path());
    return out;
}

TEST(PrefsTest, ValuesSurviveANewStore) {
    test::TempDir dir;
    {
        PrefsStore s(dir / "prefs.json");
        s.setInt("LevelIndex", 7);
        s.setFloat("volume", 0.5f);
        s.setString("name", "jelly");
    }
    // The first store has been destroyed by now, so these values can only come from the file.
    PrefsStore s(dir / "prefs.json");
    EXPECT_EQ(s.getInt("LevelIndex", 1), 7);
    EXPECT_FLOAT_EQ(s.getFloat("volume"), 0.5f);
    EXPECT_EQ(s.getString("name"), "jelly");
    EXPECT_EQ(s.getInt("missing", 1), 1);
}

TEST(PrefsTest, AValueOfAnotherKindReadsAsTheFallback) {
    test::TempDir dir;
    PrefsStore s(dir / "prefs.json");
    s.setString("LevelIndex", "seven");
    EXPECT_EQ(s.getInt("LevelIndex", 1), 1);
    // Reading with the wrong getter gives the fallback without changing what is stored: the entry
    // is still a string.
    EXPECT_EQ(s.kindOf("LevelIndex"), "string");
}

TEST(PrefsTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The damage is, in turn, text that is not JSON, a root that is not an object, an entry
    // without its type and value, and an int whose value is text. None of them leaves an entry
    // worth keeping.
    for (const char* damage :
         {"{not json", "[1, 2]", R"({"LevelIndex": 3})", R"({"LevelIndex": {"type": "int", "value": "x"}})"}) {
        test::TempDir dir;
        test::writeFile(dir / "prefs.json", damage);
        LogCapture capture;
        PrefsStore s(dir / "prefs.json");
        EXPECT_FALSE(s.hasKey("LevelIndex")) << damage;
        EXPECT_EQ(capture.errorCount(), 1) << damage;
        int kept = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("prefs.json.damaged-")) {
                ++kept;
                // The file moved aside must hold the exact text that was found, so that nothing is
                // lost by starting empty.
                EXPECT_EQ(test::readFile(e.path()), damage);
            }
        EXPECT_EQ(kept, 1) << damage;
        s.setInt("LevelIndex", 2); // and the store works again
        // The first store is still open here, so this also shows that setInt writes the file at
        // once and does not wait for the destructor.
        EXPECT_EQ(PrefsStore(dir / "prefs.json").getInt("LevelIndex"), 2);
    }
}

TEST(PrefsTest, AnInterruptedWriteKeepsThePreviousValue) {
    test::TempDir dir;
    PrefsStore(dir / "prefs.json").setInt("LevelIndex", 5);
    // A crash between writing the temporary file and renaming it leaves this behind:
    test::writeFile(dir / "prefs.json.tmp", R"({"LevelIndex": {"type": "int", "va)");
    PrefsStore s(dir / "prefs.json");
    EXPECT_EQ(s.getInt("LevelIndex"), 5);
    s.setInt("LevelIndex", 6);
    EXPECT_EQ(PrefsStore(dir / "prefs.json").getInt("LevelIndex"), 6);
}

TEST(PrefsTest, AnUnwritableFolderIsReportedNotFatal) {
    test::TempDir dir;
    test::writeFile(dir / "file", "x");
    LogCapture capture;
    PrefsStore s(dir / "file" / "prefs.json"); // parent is a file
    s.setInt("LevelIndex", 2);
    // The value cannot reach the disk, but the running store still answers with it.
    EXPECT_EQ(s.getInt("LevelIndex"), 2);
    // Only a lower bound is checked, so opening and saving may each report the problem.
    EXPECT_GE(capture.errorCount(), 1);
}

// Pairs the JSON text stored under LevelIndex with a part of the message that must explain why it
// was dropped.
struct BadEntry {
    const char* entry;
    const char* reason;
};

TEST(PrefsTest, AnEntryThatCannotBeReadIsDroppedAndEveryOtherEntryKept) {
    // The large numbers would look harmless if they were simply cut down: 4294967299 is 2^32 + 3
    // and would wrap to 3, and 18446744073709551615 is 2^64 - 1 and would become -1 as a signed
    // 64-bit number. 1e39 lies beyond the largest float, about 3.4e38, and would turn into
    // infinity.
    const BadEntry cases[] = {
        {R"({"type": "int", "value": 4294967299})", "is not a whole number from -2147483648 to 2147483647"},
        {R"({"type": "int", "value": -2147483649})", "is not a whole number"},
        {R"({"type": "int", "value": 18446744073709551615})", "is not a whole number"},
        {R"({"type": "int", "value": 3.5})", "is not a whole number"},
        {R"({"type": "int", "value": "7"})", "is not a whole number"},
        {R"({"type": "float", "value": 1e39})", "is not a finite 32-bit number"},
        {R"({"type": "float", "value": -1e39})", "is not a finite 32-bit number"},
        {R"({"type": "float", "value": null})", "is not a finite 32-bit number"},
        {R"({"type": "string", "value": 5})", "is not a text"},
        {R"({"type": "bool", "value": true})", "unknown type 'bool'"},
        {R"({"type": 5, "value": 1})", "type is not a text"},
        {R"({"value": 1})", "not {\"type\", \"value\"}"},
        {"3", "not {\"type\", \"value\"}"},
    };
    for (const BadEntry& c : cases) {
        test::TempDir dir;
        // The bad entry comes first in the text and three good ones follow, so the reader has to
        // carry on past it.
        const std::string text =
            std::string(R"({"LevelIndex": )") + c.entry +
            R"(, "coins": {"type": "int", "value": -12}, "volume": {"type": "float", "value": 0.25},)"
            R"( "name": {"type": "string", "value": "jelly"}})";
        test::writeFile(dir / "prefs.json", text);
        LogCapture capture;
        {
            PrefsStore s(dir / "prefs.json");
            EXPECT_FALSE(s.hasKey("LevelIndex")) << c.entry;
            EXPECT_EQ(s.getInt("LevelIndex", 1), 1) << c.entry;
            EXPECT_EQ(s.getInt("coins"), -12) << c.entry;
            EXPECT_FLOAT_EQ(s.getFloat("volume"), 0.25f) << c.entry;
            EXPECT_EQ(s.getString("name"), "jelly") << c.entry;
        }
        // Stops here unless there is exactly one error, since the next line reads the first
        // message.
        ASSERT_EQ(capture.errorCount(), 1) << c.entry;
        const std::string error = capture.texts(LogLevel::Error)[0];
        EXPECT_NE(error.find("'LevelIndex': "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find("kept the 3 entries"), std::string::npos) << error;
        auto aside = asideFiles(dir.path());
        ASSERT_EQ(aside.size(), 1u) << c.entry;
        // The copy set aside is the whole original text, good entries included, and not just the
        // entry that was dropped.
        EXPECT_EQ(test::readFile(aside[0]), text);
        EXPECT_NE(error.find("moved it to " + aside[0].string()), std::string::npos) << error;

        // The next start reads the entries that survived, without complaint.
        capture.clear();
        // No setter was called, and the original file was moved away. These values can only be
        // found if loading itself wrote the surviving entries to a new prefs.json.
        PrefsStore again(dir / "prefs.json");
        EXPECT_EQ(capture.errorCount(), 0) << c.entry;
        EXPECT_EQ(again.getInt("coins"), -12) << c.entry;
        EXPECT_FLOAT_EQ(again.getFloat("volume"), 0.25f) << c.entry;
        EXPECT_EQ(again.getString("name"), "jelly") << c.entry;
    }
}

TEST(PrefsTest, ValuesAtTheEdgesOfTheirRangeAreRead) {
    struct Edge {
        const char* entry;
        const char* kind;
        // A double holds both ends of the int range and the largest float exactly, so one field
        // serves both kinds.
        double value;
    };
    // 3.4028235e38 is a little above the largest float as a double but rounds to it, so it is
    // accepted. 1e-50 is too small for a float and reads as 0, which is still finite. The whole
    // number 2 is a valid float.
    const Edge cases[] = {
        {R"({"type": "int", "value": 2147483647})", "int", 2147483647.0},
        {R"({"type": "int", "value": -2147483648})", "int", -2147483648.0},
        {R"({"type": "float", "value": 3.4028235e38})", "float", std::numeric_limits<float>::max()},
        {R"({"type": "float", "value": -3.4028234663852886e38})", "float", -std::numeric_limits<float>::max()},
        {R"({"type": "float", "value": 1e-50})", "float", 0.0},
        {R"({"type": "float", "value": 2})", "float", 2.0},
    };
    for (const Edge& c : cases) {
        test::TempDir dir;
        test::writeFile(dir / "prefs.json", std::string(R"({"k": )") + c.entry + "}");
        LogCapture capture;
        PrefsStore s(dir / "prefs.json");
        EXPECT_EQ(capture.errorCount(), 0) << c.entry;
        EXPECT_EQ(s.kindOf("k"), c.kind) << c.entry;
        if (std::string(c.kind) == "int")
            EXPECT_EQ(s.getInt("k"), static_cast<int>(c.value)) << c.entry;
        else
            EXPECT_EQ(s.getFloat("k"), static_cast<float>(c.value)) << c.entry;
    }
}

TEST(PrefsTest, AValueThatCouldNotBeReadBackIsRefusedAndThePreviousOneKept) {
    // JSON has no way to write infinities or NaN, so a file holding them could not be read again.
    const float nonFinite[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
    for (float bad : nonFinite) {
        test::TempDir dir;
        PrefsStore s(dir / "prefs.json");
        ASSERT_TRUE(s.setFloat("volume", 0.5f));
        ASSERT_TRUE(s.setInt("LevelIndex", 4));
        // Starts after the two good values are set, so the count below covers the refused calls
        // alone.
        LogCapture capture;
        EXPECT_FALSE(s.setFloat("volume", bad)) << bad;
        EXPECT_FALSE(s.setFloat("fresh", bad)) << bad;
        EXPECT_EQ(capture.errorCount(), 2) << bad;
        EXPECT_TRUE(capture.texts(LogLevel::Error)[0].starts_with("Preference 'volume' cannot hold"));
        EXPECT_FLOAT_EQ(s.getFloat("volume"), 0.5f);
        // A refused value must not create its key either.
        EXPECT_FALSE(s.hasKey("fresh"));

        capture.clear();
        // Looks at the file as well as the memory: the refused calls must not have disturbed what
        // was saved before.
        PrefsStore again(dir / "prefs.json");
        EXPECT_EQ(capture.errorCount(), 0);
        EXPECT_FLOAT_EQ(again.getFloat("volume"), 0.5f);
        EXPECT_EQ(again.getInt("LevelIndex"), 4);
    }

    test::TempDir dir;
    PrefsStore s(dir / "prefs.json");
    ASSERT_TRUE(s.setString("name", "jelly"));
    LogCapture capture;
    // The bytes 0xff and 0xfe never occur in UTF-8, so this text cannot be stored as JSON.
    EXPECT_FALSE(s.setString("name", "\xff\xfe not UTF-8"));
    EXPECT_EQ(capture.errorCount(), 1);
    EXPECT_EQ(PrefsStore(dir / "prefs.json").getString("name"), "jelly");
}

TEST(PrefsTest, TwoDamagedFilesInTheSameSecondAreBothKept) {
    test::TempDir dir;
    // The store of each round has moved its file aside before the next round writes the same path
    // again. Both rounds normally fall within one second, so a name built from the seconds alone
    // would clash and one file would replace the other.
    for (const char* damage : {"{first", "{second"}) {
        test::writeFile(dir / "prefs.json", damage);
        LogCapture capture;
        PrefsStore s(dir / "prefs.json");
    }
    std::vector<std::string> kept;
    for (const auto& p : asideFiles(dir.path()))
        kept.push_back(test::readFile(p));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"{first", "{second"}));
}

TEST(PrefsTest, AFileThatCannotBeMovedAsideIsReportedAsLeftInPlace) {
    test::TempDir dir;
    // Long enough that the name with ".damaged-<seconds>" exceeds the file system's 255 bytes.
    const std::filesystem::path file = dir / (std::string(240, 'p') + ".json");
    const std::string text =
        R"({"LevelIndex": {"type": "int", "value": 4294967299}, "coins": {"type": "int", "value": 9}})";
    test::writeFile(file, text);
    LogCapture capture;
    PrefsStore s(file);
    EXPECT_EQ(s.getInt("coins"), 9);
    EXPECT_FALSE(s.hasKey("LevelIndex"));
    ASSERT_EQ(capture.errorCount(), 1);
    const std::string error = capture.texts(LogLevel::Error)[0];
    EXPECT_NE(error.find("could not move it aside"), std::string::npos) << error;
    EXPECT_EQ(error.find("moved it to"), std::string::npos) << error;
    // The surviving entry is usable in memory but is not written back, because that would
    // overwrite the only copy of the damaged text.
    EXPECT_EQ(test::readFile(file), text);
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

} // namespace
