/*
 * Checks the content checker, which goes on after an error and lists the problems of a whole
 * folder. Each case writes its files to a temporary folder, runs the check with a hook for the
 * Data folder, and compares the report line by line, order included. CheckedPart has to be
 * registered first, or each use of it would be reported as an unknown type. The last tests cover
 * the report's summary text and the normal loader, which stops at the first error instead.
 */
#include "platform/content/ContentCheck.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <mutex>

using namespace jf;

namespace {

// Has one field for each kind of check: a number with a range, a text, a reference to another
// object and a reference to a template file.
class CheckedPart : public Component {
public:
    static void describe(ComponentBuilder<CheckedPart>& b) {
        b.name("CheckedPart")
            .field("speed", &CheckedPart::speed)
            .range(0, 10)
            .field("label", &CheckedPart::label)
            .field("target", &CheckedPart::target)
            .field("item", &CheckedPart::item);
    }

    float speed = 1.0f;
    std::string label;
    Ref<GameObject> target;
    Prefab item;
};

// The parameterised suite and the loader test both need the type, whichever runs first.
void registerCheckTypes() {
    static std::once_flag once;
    std::call_once(once, [] { registerTypes<CheckedPart>(); });
}

struct CheckCase {
    const char* name;
    std::map<std::string, std::string> files; // by path under the content folder
    std::vector<std::string> expected;        // problem lines in the loader's order, file relative to the folder
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

// The report's lines with the folder taken off the file names.
std::vector<std::string> linesOf(const ContentReport& report, const std::filesystem::path& root) {
    std::vector<std::string> lines;
    // Copied on purpose: the file name is changed for the comparison while the report stays as it
    // is.
    for (ContentProblem p : report.problems) {
        // generic_string gives forward slashes on every platform, so the expected lines can be
        // written once.
        p.file = std::filesystem::relative(p.file, root).generic_string();
        lines.push_back(p.text());
    }
    return lines;
}

// A prefab without faults, for cases that need a reference that works.
const char* const GOOD_ITEM = R"({"name": "Item", "components": [{"type": "CheckedPart", "speed": 2}]})";

} // namespace

class ContentCheckTest : public ::testing::TestWithParam<CheckCase> {
protected:
    static void SetUpTestSuite() { registerCheckTypes(); }
};

TEST_P(ContentCheckTest, ListsEveryIndependentError) {
    const CheckCase& c = GetParam();
    test::TempDir dir;
    for (const auto& [path, text] : c.files)
        test::writeFile(dir / path, text);
    ContentCheckHooks hooks;
    // The key is the folder's name under the content root. An error thrown by the hook becomes a
    // line of the report like the loader's own, as with Data/Bad.json, which has no size.
    hooks.dataFolders["Data"] = [](const Template& t) {
        if (!t.root.contains("size"))
            throw ContentError(t.file, "/size", "missing");
    };
    const ContentReport report = checkContent(dir.path(), hooks);
    // Each file written counts, also one that does not parse and one in a folder with no special
    // meaning, such as Other.
    EXPECT_EQ(report.files, static_cast<int>(c.files.size()));
    EXPECT_EQ(linesOf(report, dir.path()), c.expected);
}

// Files are reported in order of their paths, and the keys of an object in alphabetical order, so
// label comes before sped and speed. References to objects come last, after the children, because
// a target can only be looked for once the objects are there. The parser's column is one past the
// end of a text that breaks off: "[1, 2" has five characters and fails at column 6. A broken
// prefab used twice gives one line, under its own file and not under the level that uses it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentCheckTest,
    ::testing::Values(
        CheckCase{"CleanContentHasNoProblem",
                  {{"Prefabs/Item.json", GOOD_ITEM},
                   {"Levels/1/Level.json", R"({"children": [{"template": "Prefabs/Item"}]})"},
                   {"Data/A.json", R"({"size": 1})"},
                   {"Scenes/Main.json",
                    R"({"objects": [{"name": "A", "components": [{"type": "CheckedPart", "target": "B"}]},
                                    {"name": "B"}]})"}},
                  {}},
        CheckCase{"EveryFieldAndComponentOfAnObject",
                  {{"Prefabs/Item.json",
                    R"({"components": [{"type": "CheckedPart", "sped": 2, "speed": 11, "label": 3},
                                       {"type": "Nope"},
                                       {"type": "CheckedPart", "speed": -1}]})"}},
                  {"Prefabs/Item.json: /components/0/label: expected a text",
                   "Prefabs/Item.json: /components/0/sped: unknown field 'sped' of CheckedPart",
                   "Prefabs/Item.json: /components/0/speed: must lie between 0 and 10, not 11",
                   "Prefabs/Item.json: /components/1/type: unknown component type 'Nope'",
                   "Prefabs/Item.json: /components/2/speed: must lie between 0 and 10, not -1"}},
        CheckCase{"EveryChildTemplateAndReference",
                  {{"Prefabs/Item.json", GOOD_ITEM},
                   {"Levels/1/Level.json",
                    R"({"components": [{"type": "CheckedPart", "target": "Nobody", "item": "Prefabs/Gone"}],
                        "children": [{"template": "Prefabs/Missing"}, {"template": "Prefabs/Item"},
                                     {"template": "Prefabs/AlsoMissing", "colour": 1}]})"}},
                  {"Levels/1/Level.json: /components/0/item: missing template \"Prefabs/Gone\"",
                   "Levels/1/Level.json: /children/0/template: missing template \"Prefabs/Missing\"",
                   "Levels/1/Level.json: /children/2/colour: unknown key 'colour'",
                   "Levels/1/Level.json: /children/2/template: missing template \"Prefabs/AlsoMissing\"",
                   "Levels/1/Level.json: /components/0/target: no object at \"Nobody\""}},
        CheckCase{"ABrokenFileDoesNotStopTheOthers",
                  {{"Prefabs/A.json", R"({"components": [)"},
                   {"Prefabs/B.json", R"({"components": [{"type": "CheckedPart", "speed": 20}]})"},
                   {"Data/Bad.json", R"({"length": 1})"},
                   {"Other/Notes.json", R"([1, 2)"}},
                  {"Data/Bad.json: /size: missing",
                   "Other/Notes.json: /: invalid JSON: [json.exception.parse_error.101] parse error at line 1, column "
                   "6: syntax error while parsing array - unexpected end of input; expected ']'",
                   "Prefabs/A.json: /: invalid JSON: [json.exception.parse_error.101] parse error at line 1, column "
                   "17: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal",
                   "Prefabs/B.json: /components/0/speed: must lie between 0 and 10, not 20"}},
        CheckCase{
            "ABrokenPrefabIsSaidOnceInItsOwnFile",
            {{"Prefabs/Item.json", R"({"components": [{"type": "CheckedPart", "speed": 99}]})"},
             {"Levels/1/Level.json", R"({"children": [{"template": "Prefabs/Item"}, {"template": "Prefabs/Item"}]})"}},
            {"Prefabs/Item.json: /components/0/speed: must lie between 0 and 10, not 99"}}),
    [](const ::testing::TestParamInfo<CheckCase>& param) { return std::string(param.param.name); });

TEST(ContentCheckReport, SummaryCountsErrorsAndFiles) {
    ContentReport report;
    report.files = 5;
    // Without errors the part that counts the files at fault is left out.
    EXPECT_EQ(reportText(report), "checked 5 files: 0 errors\n");
    // Two of the three problems share a.json, so the summary speaks of 2 files. The 5 checked
    // files are a separate number, set by hand above.
    report.problems = {{"a.json", "/x", "bad"}, {"a.json", "/y", "bad"}, {"b.json", "/", "bad"}};
    EXPECT_EQ(reportText(report),
              "a.json: /x: bad\na.json: /y: bad\nb.json: /: bad\nchecked 5 files: 3 errors in 2 files\n");
}

TEST(ContentCheckBuild, TheGameLoaderStillStopsAtTheFirstError) {
    registerCheckTypes();
    test::TempDir dir;
    // Holds two faults, an unknown field in component 0 and an unknown type in component 1. The
    // checker would list both.
    test::writeFile(dir / "Prefabs/Item.json",
                    R"({"components": [{"type": "CheckedPart", "sped": 2}, {"type": "Nope"}]})");
    Engine engine{EngineConfig{dir.path(), dir.path()}};
    try {
        buildObjects(*Resources::load("Prefabs/Item"));
        FAIL() << "the bad field did not stop the build";
    } catch (const ContentError& e) {
        // The path of the first fault shows that the build did not get as far as the second
        // component.
        EXPECT_EQ(e.jsonPath(), "/components/0/sped");
    }
}
