/*
 * Holds source trees against a module plan and pins the wording of each complaint. Plan text
 * becomes a Plan through readPlan or parsePlan, checkIncludes reads a tree against it, and the
 * Report is flattened to text lines for comparison. The real tree must yield no line at all, while
 * a fixture tree and a temporary one must yield exactly the listed lines. Malformed plans are rows
 * of one parameterized test, and rewording a message in the checker means changing it here too.
 */
#include "layering/LayeringCheck.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace jf::layering;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> texts(const Report& report) {
    std::vector<std::string> out;
    for (const Violation& v : report.violations)
        out.push_back(v.text());
    return out;
}

// Each line brings its own leading newline, so an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += "\n  " + l;
    return out;
}

TEST(LayeringCheckTest, TheGameFollowsItsModulePlan) {
    const fs::path root = fs::path(JF_SOURCE_DIR) / "src";
    const Plan plan = readPlan(root / "modules.txt");
    const Report report = checkIncludes(plan, root);
    EXPECT_TRUE(report.violations.empty()) << "includes against src/modules.txt:" << joined(texts(report));
    // A module whose files were never read would pass without being checked.
    for (const Module& m : plan.modules)
        EXPECT_GT(report.filesPerModule.count(m.name) ? report.filesPerModule.at(m.name) : 0, 0)
            << m.name << " (" << m.folder << "): no source file read";
}

// The fixture holds one include of each kind the check must refuse, next to includes it must let
// through: a same-folder name, a commented-out include, a standard header, declared uses.
TEST(LayeringCheckTest, FixtureWithWrongIncludesFailsAtEachOfThem) {
    const fs::path fixture = jf::test::fixturesDir() / "layering";
    const Plan plan = readPlan(fixture / "modules.txt");
    const Report report = checkIncludes(plan, fixture / "src");
    // The messages quote the plan's path, so the expected text is built from the same path that
    // readPlan gets.
    const std::string planFile = (fixture / "modules.txt").string();
    // ElementsAre fixes both number and order: low, then platform, then top.cpp, which is path
    // order.
    EXPECT_THAT(texts(report),
                ElementsAre("src/low/Wrong.cpp:1: jf_low includes high/High.h of jf_high, which is above it in " +
                                planFile + " (a module may use only modules below it)",
                            "src/platform/base/Bad.cpp:1: jf_base includes low/Low.h of jf_low: the engine layer "
                            "(platform/) never includes a game header",
                            "src/top.cpp:2: jf_top includes low/Low.h of jf_low, which its line in " + planFile +
                                ":6 does not name (a module names every module it includes)"));
    // One of these three files is reported above; the count shows that the other two were read and
    // let through.
    EXPECT_EQ(report.filesPerModule.at("jf_low"), 3);
}

TEST(LayeringCheckTest, FileOutsideEveryModuleFolderIsReported) {
    const jf::test::TempDir dir;
    // The included header does belong to a module, yet the stray file yields a single line, about
    // its place and not about its include.
    jf::test::writeFile(dir / "src/game/Game.h", "#pragma once\n");
    jf::test::writeFile(dir / "src/stray/Stray.cpp", "#include \"game/Game.h\"\n");
    const Plan plan = parsePlan("jf_game game\n", "plan");
    EXPECT_THAT(texts(checkIncludes(plan, dir.path() / "src")),
                ElementsAre("src/stray/Stray.cpp:1: lies in the folder of no module of plan"));
}

struct BadPlan {
    // Becomes the test's name suffix, so it must be unique and made of characters GoogleTest
    // accepts there.
    const char* name;
    const char* text;
    // Matched as a substring, so a row may stop before the end of the message.
    const char* error;
};

class BadPlanTest : public ::testing::TestWithParam<BadPlan> {};

TEST_P(BadPlanTest, IsRefusedWithItsLine) {
    try {
        parsePlan(GetParam().text, "plan");
        // Reached when parsePlan did not throw. FAIL records the failure and returns.
        FAIL() << "accepted:\n" << GetParam().text;
    } catch (const PlanError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().error));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plans, BadPlanTest,
    ::testing::Values(
        BadPlan{"Cycle", "jf_a a jf_b\njf_b b jf_a\n",
                "plan:1: jf_a uses jf_b, which is not listed above it (a module may use only the modules above it"},
        BadPlan{"UseOfItself", "jf_a a\n  jf_a\n", "plan:2: jf_a uses jf_a, which is not listed above it"},
        BadPlan{"UnknownModule", "jf_a a\njf_b b jf_a jf_c\n", "plan:2: jf_b uses jf_c, which is not listed"},
        BadPlan{"EngineUsesGame", "jf_game game\n# the engine\njf_core platform/core\n    jf_game\n",
                "plan:4: jf_core is in the engine layer (platform/), which never uses a game module such as jf_game"},
        BadPlan{"NameTwice", "jf_a a\njf_a b\n", "plan:2: jf_a is listed twice"},
        BadPlan{"FolderTwice", "jf_a a\njf_b a\n", "plan:2: folder a belongs to two modules"},
        BadPlan{"NoFolder", "jf_a\n", "plan:1: jf_a names no folder"},
        BadPlan{"BadName", "Actors actors\n", "plan:1: 'Actors' is not a module name"},
        BadPlan{"ContinuationFirst", "  jf_a\njf_a a\n", "plan:1: an indented line continues a module"},
        BadPlan{"Empty", "# nothing\n\n", "plan: the plan lists no module"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LayeringCheckTest, IndentedLinesCarryOnTheUsesAndCommentsAreIgnored) {
    const Plan plan = parsePlan("jf_a a # bottom\njf_b b\njf_c c jf_a\n    jf_b # and b\n", "plan");
    ASSERT_EQ(plan.modules.size(), 3u);
    EXPECT_THAT(plan.modules[2].uses, ElementsAre("jf_a", "jf_b"));
    EXPECT_EQ(plan.modules[2].line, 3);
    // A folder owns what lies below it at any depth, but matching stops at whole folder names:
    // "cc" begins with "c" and still has no owner.
    EXPECT_EQ(plan.owner("c/x/Y.h"), &plan.modules[2]);
    EXPECT_EQ(plan.owner("cc/Y.h"), nullptr);
}

} // namespace
