/*
 * Checks where findContentRoot looks for the game's content, using real folders in a temporary
 * tree. A folder given by flag is the only candidate; without one, the folder next to the
 * executable comes before the share folder. The lookup also keeps the places it tried, from which
 * error() builds its message.
 */
#include "platform/app/ContentRoot.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

namespace fs = std::filesystem;

// An install-like tree: <top>/bin is the executable's folder, its share folder and a --assets folder beside.
class ContentRootTest : public ::testing::Test {
protected:
    fs::path bin() const { return dir_ / "bin"; }
    fs::path nextToExe() const { return bin() / "assets"; }
    fs::path share() const { return dir_ / "share" / "games" / "jellyfall"; }
    fs::path flagged() const { return dir_ / "mine"; }
    void make(const fs::path& p) const { fs::create_directories(p); }

    // Only bin exists at the start; each test makes the candidate folders it needs.
    void SetUp() override { make(bin()); }
    test::TempDir dir_;
};

TEST_F(ContentRootTest, FindsTheFirstPlaceThatHoldsAFolder) {
    struct Case {
        const char* name;
        bool flag, exeAssets, shareAssets;
        int expected; // 0 none, 1 the flag's, 2 next to the executable, 3 the share folder
    };
    const Case cases[] = {
        {"the flag wins over both", true, true, true, 1},
        {"the flag alone", true, false, false, 1},
        {"next to the executable wins over the share folder", false, true, true, 2},
        {"the share folder", false, false, true, 3},
        {"nowhere", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the row before made, or an old folder would win the next lookup. Removing a
        // path that does not exist is no error.
        fs::remove_all(nextToExe());
        fs::remove_all(dir_ / "share");
        fs::remove_all(flagged());
        if (c.flag)
            make(flagged());
        if (c.exeAssets)
            make(nextToExe());
        if (c.shareAssets)
            make(share());
        // An empty string means that no flag was given.
        const ContentRootLookup got = findContentRoot(c.flag ? flagged().string() : "", bin());
        // Indexed by the row's expected number; entry 0 is the empty path, the root of a failed
        // lookup.
        const fs::path expected[] = {{}, flagged(), nextToExe(), share()};
        EXPECT_EQ(got.root, expected[c.expected]);
        EXPECT_EQ(got.found(), c.expected != 0);
    }
}

TEST_F(ContentRootTest, NoFolderNamesEveryPlaceLookedAt) {
    const ContentRootLookup got = findContentRoot("", bin());
    ASSERT_FALSE(got.found());
    const std::string message = got.error();
    EXPECT_NE(message.find(nextToExe().string()), std::string::npos) << message;
    // The share path is compared in its normal form, without any "." or ".." steps.
    EXPECT_NE(message.find(share().lexically_normal().string()), std::string::npos) << message;
    EXPECT_NE(message.find("--assets"), std::string::npos) << message;
}

TEST_F(ContentRootTest, AMissingFlaggedFolderIsAnErrorEvenWhenTheDefaultsExist) {
    make(nextToExe());
    make(share());
    const ContentRootLookup got = findContentRoot(flagged().string(), bin());
    EXPECT_FALSE(got.found());
    // One place looked at: a wrong flag does not fall back to the defaults, though both exist
    // here.
    ASSERT_EQ(got.looked.size(), 1u);
    EXPECT_NE(got.error().find(flagged().string()), std::string::npos) << got.error();
}

TEST_F(ContentRootTest, AFileIsNoContentFolder) {
    // A plain file takes the name of the assets folder, so a check for mere existence would stop
    // here instead of going on to the share folder.
    test::writeFile(nextToExe(), "not a folder");
    make(share());
    EXPECT_EQ(findContentRoot("", bin()).root, share());
}

} // namespace
} // namespace jf
