/*
 * Runs checkContent over the game's assets, a fixture folder of broken files and a folder written
 * on the spot, and compares the problems found with an exact list of lines. linesOf makes the file
 * paths relative to the checked root, so the lines do not depend on where it lies. Each test
 * registers the components before it checks, as the checks report component types and fields they
 * do not know.
 */
#include "content_checks.h"
#include "game_registry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace jf {
namespace {

std::vector<std::string> linesOf(const ContentReport& report, const std::filesystem::path& root) {
    std::vector<std::string> lines;
    // Takes a copy, because the path is rewritten before text() builds the line and the report
    // must stay unchanged. Paths inside a message are not shortened, so one expected line below
    // contains the full root.
    for (ContentProblem p : report.problems) {
        p.file = std::filesystem::relative(p.file, root).generic_string();
        lines.push_back(p.text());
    }
    return lines;
}

TEST(ContentCheck, TheGameContentHasNoProblem) {
    registerAllComponents();
    const ContentReport report = checkContent(test::assetsDir(), gameContentChecks());
    // Guards against passing on a wrong or empty folder, which would have no problems either.
    EXPECT_GT(report.files, 50);
    EXPECT_EQ(linesOf(report, test::assetsDir()), std::vector<std::string>{});
}

// The fixture's Levels/1 and Blueprints/Ball are sound: a level with a player, a finish and a
// checkpoint between its walls passes.
TEST(ContentCheck, BrokenContentListsEveryProblemWithItsFileAndPath) {
    registerAllComponents();
    const auto root = test::fixturesDir() / "check";
    const ContentReport report = checkContent(root, gameContentChecks());
    // Needed twice: the unclosed file is reported for itself and again through the level that uses
    // it as a template.
    const std::string unclosed = "invalid JSON: [json.exception.parse_error.101] parse error at line 4, column 1: "
                                 "syntax error while parsing value - unexpected end of input; expected '[', '{', or "
                                 "a literal";
    // The order counts as well as the text. Levels/5 gives six of the 13 lines, so they come from
    // 8 files, and the other 6 of the 14 files have no problem.
    const std::vector<std::string> expected{
        "Blueprints/Heavy.json: /mass: must lie between 0.001 and 1e+06, not -3",
        "Levels/2/Level.json: /: a level needs exactly one EmojiPlayer, this one has 0",
        "Levels/3/Level.json: /: a level needs a FinishCheckpoint, this one has none",
        "Levels/4/Level.json: /children/3: the checkpoint \"Lost\" at (0, -400) lies outside the level's start, "
        "walls and platforms, (-5, -20.5) to (5, 0)",
        "Levels/5/Level.json: /children/1/components/0/thikness: unknown field 'thikness' of SoftBodyCollider",
        "Levels/5/Level.json: /children/2/template: missing template \"Prefabs/NoSuchThing\"",
        "Levels/5/Level.json: /children/3/components/1/friction: must lie between 0 and 10, not 50",
        "Levels/5/Level.json: /children/3/components/1/thickness: must lie between 0 and 100, not -1",
        "Levels/5/Level.json: /children/3/components/2/type: unknown component type 'NoSuchComponent'",
        "Levels/5/Level.json: /children/4/template: " + (root / "Prefabs/Unclosed.json").string() + ": /: " + unclosed,
        "Prefabs/Unclosed.json: /: " + unclosed,
        "Scenes/Menu.json: /objects/0/colour: unknown key 'colour'",
        "Sounds/Broken.json: /layers/0/wave: unknown value \"kazoo\" (one of: sine, triangle, square, saw, noise)",
    };
    EXPECT_EQ(linesOf(report, root), expected);
    EXPECT_EQ(report.files, 14);
    EXPECT_EQ(report.filesWithProblems(), 8);
}

TEST(ContentCheck, ALevelWithTwoPlayersIsAProblem) {
    registerAllComponents();
    test::TempDir dir;
    // A finish is included so that the number of players is the only thing wrong with this level.
    test::writeFile(dir / "Levels/1/Level.json", R"({"children": [
        {"components": [{"type": "EmojiPlayer"}]}, {"components": [{"type": "EmojiPlayer"}]},
        {"position": [0, -5, 0], "components": [{"type": "BoxCollider"}, {"type": "FinishCheckpoint"}]}]})");
    const ContentReport report = checkContent(dir.path(), gameContentChecks());
    EXPECT_EQ(
        linesOf(report, dir.path()),
        std::vector<std::string>{"Levels/1/Level.json: /: a level needs exactly one EmojiPlayer, this one has 2"});
}

} // namespace
} // namespace jf
