/*
 * Checks where a font file is looked up and how a failed open reports itself. A file in the
 * bundle's Fonts folder wins over the system path, which is the fallback and costs one warning.
 * Constructing an Engine with a content root is what points Font::defaultFontPath() into that
 * root, so the engine has to come before the font.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

namespace fs = std::filesystem;

// Must be installed on the machine that runs the tests: copy_file throws when its source is
// absent.
const fs::path SYSTEM_DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FontFilesTest, TheBundlesFontComesFirst) {
    test::TempDir bundle;
    fs::create_directories(bundle / "Fonts");
    test::writeFile(bundle / "Fonts" / "Mine.ttf", "not really a font");
    LogCapture log;
    EXPECT_EQ(bundledFontFile(bundle.path(), "Mine.ttf", "/elsewhere/Mine.ttf"), bundle / "Fonts" / "Mine.ttf");
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
}

TEST(FontFilesTest, WithoutItTheSystemsFontIsUsedAndSaidOnce) {
    test::TempDir bundle;
    LogCapture log;
    // The temp folder's name keeps this font name new to the process, so the once-only warning
    // cannot have been spent by an earlier run of the test.
    const std::string name = "OnlyOnTheSystem" + bundle.path().filename().string() + ".ttf";
    EXPECT_EQ(bundledFontFile(bundle.path(), name, "/system/" + name), "/system/" + name);
    EXPECT_EQ(bundledFontFile(bundle.path(), name, "/system/" + name), "/system/" + name);
    const auto warnings = log.texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(name), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("/system/" + name), std::string::npos) << warnings[0];
}

TEST(FontFilesTest, TheEnginesContentRootHoldsTheFonts) {
    test::TempDir bundle;
    fs::create_directories(bundle / "Fonts");
    fs::copy_file(SYSTEM_DEJAVU, bundle / "Fonts" / "DejaVuSans.ttf");
    Engine engine(EngineConfig{bundle.path(), bundle.path()});
    EXPECT_EQ(Font::defaultFontPath(), bundle / "Fonts" / "DejaVuSans.ttf");
    Font font(Font::defaultFontPath(), 20);
    EXPECT_GT(font.measure("Jelly").x, 0.0f);
    EXPECT_GT(font.lineHeight(), 0);
}

TEST(FontFilesTest, FontsThatCannotBeReadNameTheirFile) {
    test::TempDir dir;
    test::writeFile(dir / "broken.ttf", "not a font at all");
    // Three ways to fail: no such file, a folder instead of a file, and a file whose bytes are no
    // font.
    const fs::path cases[] = {dir / "missing.ttf", dir.path(), dir / "broken.ttf"};
    for (const fs::path& file : cases) {
        SCOPED_TRACE(file.string());
        try {
            Font font(file, 20);
            ADD_FAILURE() << "opened";
        } catch (const FontError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace jf
