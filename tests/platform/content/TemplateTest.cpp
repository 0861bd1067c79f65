/*
 * Loads JSON templates through Resources, builds objects from them and compares the result with
 * what the content asked for, using a test component with fields of many kinds. Good content comes
 * from the fixtures folder. Bad content is written to a temporary folder, one broken template a
 * case, and must end in a ContentError that names the file and the place in the JSON. The
 * component and enum types have to be registered before a template names them, so the suites do
 * that in their set-up.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <mutex>

using namespace jf;

namespace {

enum class Mode { Slow, Fast };

class TestSettings : public Component {
public:
    // These names are the keys that content may use for this component. One that is not listed is
    // an error, as the "sped" case expects.
    static void describe(ComponentBuilder<TestSettings>& b) {
        b.name("TestSettings")
            .field("speed", &TestSettings::speed)
            .field("count", &TestSettings::count)
            .field("label", &TestSettings::label)
            .field("tint", &TestSettings::tint)
            .field("offset", &TestSettings::offset)
            .field("points", &TestSettings::points)
            .field("mode", &TestSettings::mode)
            .field("target", &TestSettings::target)
            .field("item", &TestSettings::item);
    }

    // The defaults of the plain fields differ from the values the first test expects, so a field
    // that was never read makes it fail.
    float speed = 1.0f;
    int count = 0;
    std::string label = "default";
    Color tint = Color::white();
    Vec3 offset;
    std::vector<Vec3> points;
    Mode mode = Mode::Slow;
    Ref<GameObject> target;
    Prefab item;
    // Not described as a field, so content cannot set it and it counts nothing but calls of
    // `awake`.
    int awakeCalls = 0;
    void awake() override { ++awakeCalls; }
};

// Two suites call this and either may run first or alone under a filter. The flag makes the
// registration happen once in the process.
void registerTestTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerEnum<Mode>({{Mode::Slow, "Slow"}, {Mode::Fast, "Fast"}});
        registerTypes<TestSettings>();
    });
}

class TemplateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerTestTypes(); }
    // Resources::load and instantiate are given no engine, so this one has to be running before a
    // test calls them. Each test gets a new one with no objects from the last.
    Engine engine{EngineConfig{test::fixturesDir() / "content", "."}};
};

TEST_F(TemplateTest, FieldsPlacementChildrenAndReferencesAreSet) {
    auto tmpl = Resources::load("Prefabs/Holder");
    ASSERT_TRUE(tmpl);
    GameObject& g = instantiate(*tmpl);
    auto* s = g.getComponent<TestSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->count, 3);
    EXPECT_EQ(s->label, "hi");
    // An alpha byte of 128 becomes 128 / 255, about 0.502.
    EXPECT_FLOAT_EQ(s->tint.a, 128.0f / 255.0f);
    EXPECT_EQ(s->offset, Vec3(1, 2, 3));
    EXPECT_EQ(s->points.size(), 2u);
    EXPECT_EQ(s->mode, Mode::Fast);
    // The reference already leads to its object when instantiate returns, without a frame in
    // between.
    ASSERT_TRUE(s->target);
    EXPECT_EQ(s->target->name(), "Hand");
    ASSERT_TRUE(s->item);
    EXPECT_EQ(s->item.path(), "Prefabs/Item");
    EXPECT_EQ(s->awakeCalls, 1);
    // The angle is read back from a rotation, which is not exact in floating point, hence the
    // tolerance.
    EXPECT_NEAR(g.transform().eulerAngles().z, 90.0f, 1e-3);
}

TEST_F(TemplateTest, NestedInstanceTakesOverridesOnTopOfItsTemplate) {
    GameObject& g = instantiate(*Resources::load("Prefabs/Holder"));
    Transform* gem = g.transform().find("Gem");
    ASSERT_NE(gem, nullptr);
    auto* s = gem->gameObject().getComponent<TestSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->label, "overridden");
    EXPECT_FLOAT_EQ(s->speed, 9.0f); // kept from the template
    std::vector<TestSettings*> all;
    gem->gameObject().getComponents(all);
    // An override has to edit the component that the template made. A second one of the same type
    // would mean it had been added beside it.
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(gem->localPosition(), Vec3(0, 5, 0));
}

TEST_F(TemplateTest, InstantiateWithParentAndPlacement) {
    GameObject& parent = engine.createObject("Parent");
    parent.transform().setPosition({10, 0, 0});
    GameObject& g = instantiate(*Resources::load("Prefabs/Item"), {1, 1, 0}, Quat::identity(), &parent.transform());
    EXPECT_EQ(g.transform().parent(), &parent.transform());
    // The placement is relative to the parent: (10, 0, 0) plus (1, 1, 0) gives (11, 1, 0).
    EXPECT_EQ(g.transform().position(), Vec3(11, 1, 0));
}

TEST_F(TemplateTest, MissingTemplateIsNone) {
    // Asking for a missing template directly gives null. A template that refers to a missing one
    // is an error instead, as the bad cases below show.
    EXPECT_EQ(Resources::load("Prefabs/Nope"), nullptr);
}

TEST_F(TemplateTest, PathsThatLeaveTheAssetsFolderAreNone) {
    // This path leaves the assets folder and comes back to a template that other tests load, so
    // the null comes from the form of the path and not from a missing file.
    EXPECT_EQ(Resources::load("../content/Prefabs/Item"), nullptr);
    // Joining an absolute path to a folder with std::filesystem discards the folder, so a path can
    // leave the assets without any "..".
    EXPECT_EQ(Resources::load("/etc/passwd"), nullptr);
}

TEST_F(TemplateTest, ASceneFileReplacesTheActiveScene) {
    // Has to come before the load, since the engine gets the content of its scenes through the
    // loader.
    installSceneLoader(engine);
    engine.createObject("Old");
    engine.loadSceneNow("Small");
    auto roots = engine.activeScene().rootObjects();
    // Two roots mean that "Old" is gone. The first refers to the second, so references must also
    // work between separate roots of a scene.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "Camera");
    auto* s = roots[0]->getComponent<TestSettings>();
    ASSERT_TRUE(s->target);
    EXPECT_EQ(s->target.get(), roots[1]);
}

TEST_F(TemplateTest, ObjectsMarkedToSurviveOutliveSceneLoads) {
    installSceneLoader(engine);
    GameObject& keeper = engine.createObject("Keeper");
    engine.dontDestroyOnLoad(keeper);
    Ref<GameObject> ref(keeper);
    engine.loadScene("Small");
    // loadScene is only a request here, and running a frame carries it out. A step of zero seconds
    // is enough.
    engine.frame(0.0f);
    EXPECT_TRUE(ref);
    EXPECT_EQ(engine.activeScene().name(), "Small");
}

// `expectedPath` must equal the error's JSON path exactly, while `expectedWords` need only occur
// somewhere in its message.
struct BadCase {
    const char* title;
    const char* json;
    const char* expectedPath;
    const char* expectedWords;
};

class BadContentTest : public ::testing::TestWithParam<BadCase> {
protected:
    static void SetUpTestSuite() { registerTestTypes(); }
};

TEST_P(BadContentTest, BadContentNamesFileAndPathAndLeavesNothingBehind) {
    test::TempDir assets;
    test::writeFile(assets / "Prefabs/Bad.json", GetParam().json);
    test::writeFile(assets / "Prefabs/Good.json", R"({"name": "Good", "children": [{"name": "Part"}]})");
    Engine engine{EngineConfig{assets.path(), assets.path()}};
    // Gives the scene one root beforehand, so the count at the end shows both that the failed
    // template added none and that this one was kept.
    engine.createObject("Existing");
    try {
        // The fault may come to light while loading or while instantiating, so both calls stand in
        // the same try block.
        auto t = Resources::load("Prefabs/Bad");
        ASSERT_TRUE(t);
        instantiate(*t);
        FAIL() << "no error for " << GetParam().title;
    } catch (const ContentError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("Bad.json"), std::string::npos) << what;
        EXPECT_EQ(e.jsonPath(), GetParam().expectedPath) << what;
        EXPECT_NE(what.find(GetParam().expectedWords), std::string::npos) << what;
    }
    EXPECT_EQ(engine.activeScene().rootCount(), 1);
}

// The expected path goes down to the faulty element: "/components/0/points/1/2" is the third
// number of the second point. The range cases use valid JSON numbers that do not fit the target:
// 1e39 is above the float limit of about 3.4e38, and 10000000000 is above the 2147483647 of a
// 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadContentTest,
    ::testing::Values(
        BadCase{"unknown type", R"({"components": [{"type": "Nope"}]})", "/components/0/type",
                "unknown component type 'Nope'"},
        BadCase{"unknown field", R"({"components": [{"type": "TestSettings", "sped": 1}]})", "/components/0/sped",
                "unknown field 'sped'"},
        BadCase{"wrong type", R"({"components": [{"type": "TestSettings", "speed": "fast"}]})", "/components/0/speed",
                "expected a number"},
        BadCase{"bad vector", R"({"children": [{"position": [1, 2]}]})", "/children/0/position", "3 numbers"},
        BadCase{"missing template", R"({"children": [{"template": "Prefabs/Gone"}]})", "/children/0/template",
                "missing template"},
        BadCase{"missing field template", R"({"components": [{"type": "TestSettings", "item": "Prefabs/Gone"}]})",
                "/components/0/item", "missing template"},
        BadCase{"dangling reference", R"({"components": [{"type": "TestSettings", "target": "Nobody"}]})",
                "/components/0/target", "no object at \"Nobody\""},
        BadCase{"unknown enum", R"({"components": [{"type": "TestSettings", "mode": "Warp"}]})", "/components/0/mode",
                "Slow, Fast"},
        BadCase{"unknown key", R"({"nmae": "x"})", "/nmae", "unknown key"},
        BadCase{"bad colour", R"({"components": [{"type": "TestSettings", "tint": "#XYZ123"}]})", "/components/0/tint",
                "hexadecimal"},
        BadCase{"position far outside any level", R"({"children": [{"position": [0, 1e300, 0]}]})",
                "/children/0/position/1", "must lie between -1e+06 and 1e+06"},
        BadCase{"rotation beyond reason", R"({"rotation": [1e10, 0, 0]})", "/rotation/0", "must lie between"},
        BadCase{"scale beyond float range", R"({"scale": [1, 1e39, 1]})", "/scale/1", "must lie between"},
        BadCase{"float field beyond float range", R"({"components": [{"type": "TestSettings", "speed": 1e308}]})",
                "/components/0/speed", "out of range"},
        BadCase{"vector field beyond float range",
                R"({"components": [{"type": "TestSettings", "offset": [0, -1e39, 0]}]})", "/components/0/offset/1",
                "out of range"},
        BadCase{"list of vectors beyond float range",
                R"({"components": [{"type": "TestSettings", "points": [[0, 0, 0], [0, 0, 1e39]]}]})",
                "/components/0/points/1/2", "out of range"},
        BadCase{"colour beyond float range", R"({"components": [{"type": "TestSettings", "tint": [1, 1e39, 0]}]})",
                "/components/0/tint/1", "out of range"},
        BadCase{"whole number beyond int range", R"({"components": [{"type": "TestSettings", "count": 10000000000}]})",
                "/components/0/count", "out of range"},
        BadCase{"override of what an override cannot change",
                R"({"children": [{"template": "Prefabs/Good", "overrides": {"Part": {"children": []}}}]})",
                "/children/0/overrides/Part/children", "cannot change 'children'"}));

TEST(BrokenJsonTest, InvalidJsonIsAnErrorNamingTheFile) {
    test::TempDir assets;
    // The text ends where a value should follow. Nothing was parsed that a JSON path could point
    // into, so the test asks only for the file and the kind of error.
    test::writeFile(assets / "Prefabs/Broken.json", "{\"name\": ");
    Engine engine{EngineConfig{assets.path(), assets.path()}};
    try {
        Resources::load("Prefabs/Broken");
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Broken.json"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("invalid JSON"), std::string::npos);
    }
}

TEST_F(TemplateTest, ATemplateThatContainsItselfIsAnError) {
    EXPECT_THROW(instantiate(*Resources::load("Prefabs/SelfNesting")), ContentError);
    // Nesting without end has to stop with an error, and the levels built until then must not
    // remain in the scene.
    EXPECT_EQ(engine.activeScene().rootCount(), 0);
}

} // namespace
