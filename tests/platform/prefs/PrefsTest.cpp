#include "platform/prefs/Prefs.h"

#include "platform/core/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace jf;

namespace {

TEST(PrefsTest, ValuesSurviveANewStore) {
    test::TempDir dir;
    {
        PrefsStore s(dir / "prefs.json");
        s.setInt("LevelIndex", 7);
        s.setFloat("volume", 0.5f);
        s.setString("name", "jelly");
    }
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
    EXPECT_EQ(s.kindOf("LevelIndex"), "string");
}

TEST(PrefsTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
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
                EXPECT_EQ(test::readFile(e.path()), damage);
            }
        EXPECT_EQ(kept, 1) << damage;
        s.setInt("LevelIndex", 2); // and the store works again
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
    EXPECT_EQ(s.getInt("LevelIndex"), 2);
    EXPECT_GE(capture.errorCount(), 1);
}

} // namespace
