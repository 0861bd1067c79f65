/*
 * Checks the limits the loader puts on content: how deep JSON, objects and templates may nest, how
 * many objects a template may build, and which numbers a field takes. Most tests write small files
 * into a temporary folder, start an Engine on it, load and instantiate a template, then compare
 * the file, JSON path and words of the ContentError. RangedSettings must be registered before a
 * template that uses it is built. The remaining tests call the JSON reader or the component
 * builder directly, without files or an engine.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentJson.h"
#include "platform/content/ContentLimits.h"
#include "platform/content/Resources.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>

using namespace jf;

namespace {

// Has a ranged field of each shape: a float, an int, a vector and a list of vectors. free and
// count have no declared range, so they meet only the limits of float and int, and label is there
// as a field that holds no number.
class RangedSettings : public Component {
public:
    // range applies to the field declared just before it, so the order of the calls matters. For
    // offset and points the bounds hold for each number inside, not for the value as a whole.
    static void describe(ComponentBuilder<RangedSettings>& b) {
        b.name("RangedSettings")
            .field("angle", &RangedSettings::angle)
            .range(1, 179)
            .field("steps", &RangedSettings::steps)
            .range(1, 64)
            .field("offset", &RangedSettings::offset)
            .range(-10, 10)
            .field("points", &RangedSettings::points)
            .range(0, 1)
            .field("free", &RangedSettings::free)
            .field("count", &RangedSettings::count)
            .field("label", &RangedSettings::label);
    }
    float angle = 60.0f;
    int steps = 3;
    Vec3 offset;
    std::vector<Vec3> points;
    float free = 0.0f;
    int count = 0;
    std::string label;
};

// Shared by the suites and by single tests, which may run in any order, so the registration
// happens once per process.
void registerRangedTypes() {
    static std::once_flag once;
    std::call_once(once, [] { registerTypes<RangedSettings>(); });
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// A JSON object nested `levels` deep through "children".
std::string nestedChildren(int levels, const std::string& innermost = "{}") {
    // The innermost text is one more level: with levels = 9 and the default, ten objects lie
    // inside each other.
    return repeat(R"({"children": [)", levels) + innermost + repeat("]}", levels);
}

// Loads and instantiates Prefabs/<name> from `assets`; returns the error (empty file() when none).
ContentError loadError(const test::TempDir& assets, const std::string& name) {
    // Holds the folder in which "Prefabs/..." is looked up, so it has to exist before the load.
    Engine engine{EngineConfig{assets.path(), assets.path()}};
    try {
        auto t = Resources::load("Prefabs/" + name);
        if (!t)
            return ContentError("", "", "no such template");
        instantiate(*t);
    } catch (const ContentError& e) {
        // Checked here because the engine is gone once this function returns. Every caller that
        // expects an error thus also checks that nothing stays in the scene.
        EXPECT_EQ(engine.activeScene().rootCount(), 0) << "a failed build left objects behind";
        return e;
    }
    // Success is returned as an error too, with the message "loaded" and no file or path, so
    // callers need a single kind of result.
    return ContentError("", "", "loaded");
}

// The first entry of files is the template that gets loaded; the others are reached through the
// references in it.
struct NestingCase {
    const char* title;
    std::vector<std::pair<std::string, std::string>> files; // Prefabs/<name>.json and its text
    std::string failingFile;                                // where the limit is hit
    std::string failingPath;
    std::string words;
};

class NestingTest : public ::testing::TestWithParam<NestingCase> {
protected:
    static void SetUpTestSuite() { registerRangedTypes(); }
};

TEST_P(NestingTest, NestingPastTheLimitIsAnErrorWhereTheLimitIsHit) {
    test::TempDir assets;
    for (const auto& [name, text] : GetParam().files)
        test::writeFile(assets / ("Prefabs/" + name + ".json"), text);
    ContentError e = loadError(assets, GetParam().files.front().first);
    // Only part of the name is compared, so the temporary folder in front of it does not matter.
    EXPECT_NE(e.file().find(GetParam().failingFile), std::string::npos) << e.what();
    EXPECT_EQ(e.jsonPath(), GetParam().failingPath) << e.what();
    EXPECT_NE(e.message().find(GetParam().words), std::string::npos) << e.what();
}

// The JSON path of the object that lies this many levels below the root in nestedChildren.
std::string childPath(int levels) {
    return repeat("/children/0", levels);
}

// Template T<i> holds one child instance of T<i+1>, up to T<last>, which is plain.
std::vector<std::pair<std::string, std::string>> templateChain(int last) {
    std::vector<std::pair<std::string, std::string>> files;
    // The raw strings are cut around the number, so T0 refers to "Prefabs/T1". Counting the plain
    // last one, last + 1 files are made.
    for (int i = 0; i < last; ++i)
        files.emplace_back("T" + std::to_string(i),
                           R"({"children": [{"template": "Prefabs/T)" + std::to_string(i + 1) + R"("}]})");
    files.emplace_back("T" + std::to_string(last), "{}");
    return files;
}

// Template F<i> holds `width` instances of F<i+1>: width^levels objects in all.
std::vector<std::pair<std::string, std::string>> fanOut(int width, int levels) {
    std::vector<std::pair<std::string, std::string>> files;
    // Few files make many objects: fanOut(30, 3) writes four files, and the objects of F3 alone
    // number 30 * 30 * 30 = 27000.
    for (int i = 0; i < levels; ++i) {
        std::string children;
        for (int k = 0; k < width; ++k)
            children += std::string(k ? ", " : "") + R"({"template": "Prefabs/F)" + std::to_string(i + 1) + R"("})";
        files.emplace_back("F" + std::to_string(i), R"({"children": [)" + children + "]}");
    }
    files.emplace_back("F" + std::to_string(levels), "{}");
    return files;
}

// Each child level takes two JSON levels, an object and an array, so 128 levels are used up after
// 64 steps. Outer places Inner's root at object depth 41, so depth 65 is reached 24 steps into
// Inner, which is 64 - 40. In the chain T0 to T15 are 16 templates, and the reference in T15 would
// open the 17th. In the fan-out F0 to F2 give only 1 + 30 + 900 objects, so the total passes 20000
// at an F3 object, the root of its own file with an empty path.
INSTANTIATE_TEST_SUITE_P(
    Cases, NestingTest,
    ::testing::Values(NestingCase{"children nested 2000 deep stop at the JSON depth limit while reading",
                                  {{"Deep", nestedChildren(2000)}},
                                  "Deep.json",
                                  repeat("/children/0", 64),
                                  "nest deeper than 128"},
                      NestingCase{"instances of instances add up past the object depth limit",
                                  {{"Outer", nestedChildren(40, R"({"template": "Prefabs/Inner"})")},
                                   {"Inner", nestedChildren(40)}},
                                  "Inner.json",
                                  childPath(content_limits::MAX_OBJECT_DEPTH - 40),
                                  "objects nest deeper than 64"},
                      NestingCase{"a template that contains itself through another",
                                  {{"A", R"({"children": [{"template": "Prefabs/B"}]})"},
                                   {"B", R"({"children": [{}, {"template": "Prefabs/A"}]})"}},
                                  "B.json",
                                  "/children/1/template",
                                  "contains itself: Prefabs/A -> Prefabs/B -> Prefabs/A"},
                      NestingCase{"a template that contains itself directly",
                                  {{"Self", R"({"children": [{"template": "Prefabs/Self"}]})"}},
                                  "Self.json",
                                  "/children/0/template",
                                  "contains itself"},
                      NestingCase{"a long chain of distinct templates", templateChain(20), "T15.json",
                                  "/children/0/template", "templates nest deeper than 16"},
                      NestingCase{"templates that fan out to 27000 objects", fanOut(30, 3), "F3.json", "",
                                  "more than 20000 objects"}));

TEST(NestingLimitTest, TheParentOfAnInstanceCountsTowardsTheObjectDepth) {
    registerRangedTypes();
    test::TempDir assets;
    // Ten objects deep: nine wrappers and the innermost one.
    test::writeFile(assets / "Prefabs/Ten.json", nestedChildren(9));
    Engine engine{EngineConfig{assets.path(), assets.path()}};
    auto t = Resources::load("Prefabs/Ten");
    Transform* parent = nullptr;
    // Builds a chain of 64 - 10 = 54 parents, so the ten levels of the template end exactly at 64.
    // The first object gets a null parent.
    for (int i = 0; i < content_limits::MAX_OBJECT_DEPTH - 10; ++i)
        parent = &engine.createObject("Level" + std::to_string(i), parent).transform();
    EXPECT_NO_THROW(instantiate(*t, parent));
    // The 55th level pushes the tenth object of the template to depth 65. It lies nine steps below
    // the template's root, which is the path expected below.
    Transform* deeper = &engine.createObject("OneMore", parent).transform();
    try {
        instantiate(*t, deeper);
        FAIL() << "an instance past the depth limit was built";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.jsonPath(), childPath(9)) << e.what();
    }
    // The nine objects that would have fitted must not stay behind either.
    EXPECT_EQ(deeper->childCount(), 0);
}

// nlohmann::json parses and frees deep documents without recursion (3.11), but copies, compares and
// the loader's own walks recurse; the reader stops such a file at the limit.
struct DeepJsonCase {
    const char* title;
    std::string text;
    std::string path;
};

class DeepJsonTest : public ::testing::TestWithParam<DeepJsonCase> {};

// Calls the reader directly, so the limit is seen to hold before any template or component is
// built.
TEST_P(DeepJsonTest, IsRefusedWhileReadingWithThePathOfTheLevelPastTheLimit) {
    try {
        parseContentJson(GetParam().text, "Deep.json");
        FAIL() << "accepted " << GetParam().title;
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "Deep.json");
        EXPECT_EQ(e.jsonPath(), GetParam().path) << e.what();
        EXPECT_NE(e.message().find("nest deeper than 128 levels"), std::string::npos) << e.what();
    }
}

// The root is level 1 and each path step adds one, so 128 steps name level 129, the first one too
// many. In the template case the root, the components array, the component and the outer points
// array already make four levels, which leaves 125 steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeepJsonTest,
    ::testing::Values(DeepJsonCase{"arrays 100000 deep", repeat("[", 100000) + repeat("]", 100000), repeat("/0", 128)},
                      DeepJsonCase{"objects 100000 deep", repeat(R"({"a": )", 100000) + "1" + repeat("}", 100000),
                                   repeat("/a", 128)},
                      DeepJsonCase{"a field value deep inside a template",
                                   R"({"components": [{"type": "RangedSettings", "points": )" + repeat("[", 100000) +
                                       repeat("]", 100000) + "}]}",
                                   "/components/0/points" + repeat("/0", 125)}));

TEST(ContentJsonTest, NestingUpToTheLimitIsRead) {
    // Exactly at the limit, so one more bracket would be refused.
    const std::string text = repeat("[", content_limits::MAX_JSON_DEPTH) + repeat("]", content_limits::MAX_JSON_DEPTH);
    nlohmann::json j = parseContentJson(text, "Deep.json");
    // The plain parser serves as the yardstick: watching depth and path while reading must not
    // alter the value.
    EXPECT_EQ(j, nlohmann::json::parse(text));
}

struct BadJsonCase {
    const char* text;
    // Empty when the text is not valid JSON; those faults are placed by line and column in the
    // message instead.
    const char* path;
    const char* words;
};

class BadJsonTest : public ::testing::TestWithParam<BadJsonCase> {};

TEST_P(BadJsonTest, NamesTheFileAndTheJsonPathOfTheFault) {
    try {
        parseContentJson(GetParam().text, "Bad.json");
        FAIL() << "accepted " << GetParam().text;
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "Bad.json");
        EXPECT_EQ(e.jsonPath(), GetParam().path) << e.what();
        EXPECT_NE(e.message().find(GetParam().words), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadJsonTest,
    ::testing::Values(BadJsonCase{R"({"gravity": [0, 1e400, 0]})", "/gravity/1", "the number 1e400 is out of range"},
                      BadJsonCase{"{\n  \"a\": {\"mass\": -1e400}\n}", "/a/mass", "(line 2, column 17)"},
                      BadJsonCase{R"([1, 2, 1e999])", "/2", "out of range"},
                      BadJsonCase{R"({"name": )", "", "invalid JSON"},
                      BadJsonCase{R"({"a": [1, 2,]})", "", "line 1, column 13"}));

TEST(ContentJsonTest, ANumberBeyondDoubleRangeInATemplateFileNamesTheFileAndPath) {
    test::TempDir assets;
    // RangedSettings need not be registered for this: the number is refused while the text is
    // read, before component types matter.
    test::writeFile(assets / "Prefabs/Huge.json", R"({"components": [{"type": "RangedSettings", "free": 1e400}]})");
    Engine engine{EngineConfig{assets.path(), assets.path()}};
    try {
        Resources::load("Prefabs/Huge");
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_NE(e.file().find("Huge.json"), std::string::npos);
        EXPECT_EQ(e.jsonPath(), "/components/0/free");
    }
}

struct RangeCase {
    // Key and value pairs without the outer braces, which the test puts around them after the
    // type.
    const char* fields; // of one RangedSettings component
    const char* path;   // of the error; empty when the fields load
    const char* words;
};

class FieldRangeTest : public ::testing::TestWithParam<RangeCase> {
protected:
    static void SetUpTestSuite() { registerRangedTypes(); }
};

TEST_P(FieldRangeTest, NumbersOutsideTheirFieldsRangeAreErrors) {
    test::TempDir assets;
    test::writeFile(assets / "Prefabs/Ranged.json",
                    std::string(R"({"components": [{"type": "RangedSettings", )") + GetParam().fields + "}]}");
    ContentError e = loadError(assets, "Ranged");
    // An empty path marks a case that must load.
    if (!*GetParam().path) {
        EXPECT_EQ(e.message(), "loaded") << e.what();
        return;
    }
    EXPECT_EQ(e.jsonPath(), GetParam().path) << e.what();
    EXPECT_NE(e.message().find(GetParam().words), std::string::npos) << e.what();
}

// Both ends of a range are allowed, as the cases with 1, 179 and 64 show. The largest float is
// about 3.403e38, so 3.4e38 loads and -3.5e38 does not. For count, -2147483648 is the smallest int
// and loads, while 2147483648 is one past the largest. 18446744073709551615 needs all 64 unsigned
// bits and would turn into -1 if it were taken as a signed number before the check.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldRangeTest,
    ::testing::Values(RangeCase{R"("angle": 0)", "/components/0/angle", "must lie between 1 and 179, not 0"},
                      RangeCase{R"("angle": 179.5)", "/components/0/angle", "between 1 and 179"},
                      RangeCase{R"("angle": 1, "steps": 64)", "", ""}, RangeCase{R"("angle": 179, "steps": 1)", "", ""},
                      RangeCase{R"("angle": "wide")", "/components/0/angle", "expected a number"},
                      RangeCase{R"("steps": 0)", "/components/0/steps", "between 1 and 64"},
                      RangeCase{R"("steps": 65)", "/components/0/steps", "between 1 and 64"},
                      RangeCase{R"("offset": [0, 11, 0])", "/components/0/offset/1", "between -10 and 10"},
                      RangeCase{R"("points": [[0, 0, 0], [0, 2, 0]])", "/components/0/points/1/1", "between 0 and 1"},
                      RangeCase{R"("free": 1e39)", "/components/0/free", "out of range"},
                      RangeCase{R"("free": -3.5e38)", "/components/0/free", "out of range"},
                      RangeCase{R"("free": 3.4e38)", "", ""},
                      RangeCase{R"("count": 2147483648)", "/components/0/count", "out of range"},
                      RangeCase{R"("count": -2147483649)", "/components/0/count", "out of range"},
                      RangeCase{R"("count": 18446744073709551615)", "/components/0/count", "out of range"},
                      RangeCase{R"("count": -2147483648)", "", ""}));

// gtest makes a new fixture for each test, so each starts with an empty builder. The builder is
// not passed to a registration, so reusing the name "Mistaken" and the type causes no clash.
class RangeDeclarationTest : public ::testing::Test {
protected:
    ComponentBuilder<RangedSettings> b;
};

TEST_F(RangeDeclarationTest, ARangeForAFieldThatIsNoNumberIsAMistake) {
    b.name("Mistaken").field("label", &RangedSettings::label);
    EXPECT_THROW(b.range(0, 1), std::logic_error);
}

TEST_F(RangeDeclarationTest, ARangeBeforeAnyFieldIsAMistake) {
    b.name("Mistaken");
    // There is no earlier field that the range could belong to.
    EXPECT_THROW(b.range(0, 1), std::logic_error);
}

TEST_F(RangeDeclarationTest, ARangeGivenTwiceOrEmptyIsAMistake) {
    b.name("Mistaken").field("angle", &RangedSettings::angle).range(1, 179);
    EXPECT_THROW(b.range(1, 179), std::logic_error);
    // Moves on to a field without a range; on angle the next call would throw for being a second
    // range and prove nothing about the empty one.
    b.field("free", &RangedSettings::free);
    // With the lower bound above the upper one, no number could ever fit.
    EXPECT_THROW(b.range(2, 1), std::logic_error);
}

} // namespace
