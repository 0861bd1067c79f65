/*
 * Checks that a scene change happens completely or not at all: the new roots are built while the
 * old scene still runs, and take its place when the whole set is there. Probe components write
 * their callbacks into a journal reached through a global pointer, which the fixtures aim at their
 * own log and clear again in TearDown. Tests drain the log between steps, so a comparison covers
 * just what happened since the last drain. Failing loaders go through both the immediate and the
 * requested load, and scene files then cover the resolving of references.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>

using namespace jf;

namespace {

// Not owned: points at the running fixture's log, and is null between tests.
std::vector<std::string>* journal = nullptr;

void note(const std::string& what) {
    // Callbacks that come after TearDown, such as any during the engine's destruction, are dropped
    // here.
    if (journal)
        journal->push_back(what);
}

// Writes its awake, update and teardown into the journal as "<object>.<callback>".
class SceneProbe : public Component {
public:
    static void describe(ComponentBuilder<SceneProbe>& b) {
        // Scene files use these two names, so the JSON says "SceneLoadProbe" and not the class
        // name.
        b.name("SceneLoadProbe").field("target", &SceneProbe::target);
    }
    Ref<GameObject> target;

    void awake() override { note(gameObject().name() + ".awake"); }
    void update() override { note(gameObject().name() + ".update"); }
    void onDisable() override { note(gameObject().name() + ".onDisable"); }
    void onDestroy() override { note(gameObject().name() + ".onDestroy"); }
};

void registerProbe() {
    // More than one suite calls this in its set-up; the flag keeps the type from being registered
    // twice in one process.
    static std::once_flag once;
    std::call_once(once, registerTypes<SceneProbe>);
}

// Builds the object outside any scene, where its awake doesn't run yet. The caller owns it until
// it is attached or handed over as a root.
std::unique_ptr<GameObject> probeObject(const std::string& name) {
    auto g = std::make_unique<GameObject>(name);
    g->addComponent<SceneProbe>();
    return g;
}

class SceneLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerProbe(); }
    void SetUp() override {
        journal = &log;
        // This is a request that the next frame carries out, so the loader set on the following
        // line is in place by then. It returns no roots, which gives an empty scene with the right
        // name.
        engine.loadScene("Old"); // named through a load, as the game's scenes are
        engine.setSceneLoader([](Engine&, const std::string&) { return Engine::SceneRoots{}; });
        engine.frame(0.0f);
        engine.attach(probeObject("Old"));
        engine.frame(0.0f);
        // Throws away what the set-up itself wrote, so that tests start from an empty journal.
        take();
    }
    void TearDown() override { journal = nullptr; }

    // Hands out the entries and leaves the log empty in one go.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    // The old scene as the set-up left it, and still running.
    void expectOldSceneRunning() {
        EXPECT_EQ(engine.activeScene().name(), "Old");
        // Guards the index below. A failed ASSERT leaves just this helper; the calling test goes
        // on.
        ASSERT_EQ(engine.activeScene().rootObjects().size(), 1u);
        EXPECT_EQ(engine.activeScene().rootObjects()[0]->name(), "Old");
        // One frame must give one update and nothing else: a second awake or a late teardown would
        // show in the journal.
        engine.frame(0.0f);
        EXPECT_EQ(take(), (std::vector<std::string>{"Old.update"}));
    }

    // Declared before the engine, so it is destroyed after it.
    std::vector<std::string> log;
    Engine engine;
};

TEST_F(SceneLoadTest, TheNewSceneIsBuiltAsleepBeforeTheOldOneIsUnloadedThenAttachedAndWoken) {
    engine.setSceneLoader([](Engine& e, const std::string& name) {
        Engine::SceneRoots roots;
        roots.push_back(probeObject(name + "A"));
        roots.push_back(probeObject(name + "B"));
        // Built, and the old scene still whole while it is built.
        note("built with " + std::to_string(e.activeScene().rootObjects().size()) + " old root");
        return roots;
    });
    // Does the whole change within the call, without a frame. That is why the journal below has no
    // "Old.update".
    engine.loadSceneNow("New");
    // The order is the point: the build note comes first, then the old root goes down, and the new
    // roots wake in the order they were handed over.
    EXPECT_EQ(take(), (std::vector<std::string>{"built with 1 old root", "Old.onDisable", "Old.onDestroy", "NewA.awake",
                                                "NewB.awake"}));
    EXPECT_EQ(engine.activeScene().name(), "New");
    ASSERT_EQ(engine.activeScene().rootObjects().size(), 2u);
    EXPECT_EQ(engine.activeScene().rootObjects()[1]->name(), "NewB");
}

// Ways a scene loader can fail; each must leave the running scene as it was.
struct FailingLoader {
    // Becomes the suffix of the generated test name, so it has to be a valid identifier.
    const char* name;
    // A function and not a ready list, because the roots are move-only and each test needs its own
    // set.
    std::function<Engine::SceneRoots()> build;
    // A fragment looked for in the message, not the whole text.
    const char* error;
};

class FailedSceneLoadTest : public SceneLoadTest, public ::testing::WithParamInterface<FailingLoader> {
protected:
    void useFailingLoader() {
        // Copied into the closure, so the loader carries its own build function.
        auto build = GetParam().build;
        engine.setSceneLoader([build](Engine&, const std::string&) { return build(); });
    }
};

TEST_P(FailedSceneLoadTest, ALoadAtOnceThrowsAndLeavesTheRunningSceneUntouched) {
    useFailingLoader();
    try {
        engine.loadSceneNow("New");
        // Records the failure without leaving the test, so the state of the old scene is still
        // checked.
        ADD_FAILURE() << "the load did not fail";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().error), std::string::npos) << e.what();
    }
    EXPECT_EQ(take(), std::vector<std::string>{}); // nothing of the new scene woke, nothing old went down
    expectOldSceneRunning();
}

TEST_P(FailedSceneLoadTest, ARequestedLoadIsLoggedHandedToTheFailureHandlerAndTheRunningSceneGoesOn) {
    useFailingLoader();
    std::vector<std::string> failures;
    engine.setSceneLoadFailureHandler(
        [&failures](const std::string& name, const std::string& error) { failures.push_back(name + ": " + error); });
    LogCapture captured;
    // The request itself reports nothing; the failure surfaces in the frame that carries it out,
    // through the handler and the log and not as an exception.
    engine.loadScene("New");
    engine.frame(0.0f);
    ASSERT_EQ(failures.size(), 1u);
    // A search from the end limited to position 0 is a test for a prefix.
    EXPECT_EQ(failures[0].rfind("New: ", 0), 0u) << failures[0];
    EXPECT_NE(failures[0].find(GetParam().error), std::string::npos) << failures[0];
    ASSERT_EQ(captured.errorCount(), 1);
    EXPECT_NE(captured.texts(LogLevel::Error)[0].find("Loading scene 'New' failed: "), std::string::npos);
    // The frame in which the load failed still updates the old scene.
    EXPECT_EQ(take(), (std::vector<std::string>{"Old.update"}));
    expectOldSceneRunning();
}

INSTANTIATE_TEST_SUITE_P(Loaders, FailedSceneLoadTest,
                         ::testing::Values(FailingLoader{"ThrowsAtOnce",
                                                         []() -> Engine::SceneRoots {
                                                             throw std::runtime_error("no such scene");
                                                         },
                                                         "no such scene"},
                                           FailingLoader{"ThrowsHalfWay",
                                                         []() -> Engine::SceneRoots {
                                                             Engine::SceneRoots roots;
                                                             // Already built when the throw unwinds the list and
                                                             // deletes it. As it hasn't been woken, the journal
                                                             // must show no teardown for it either.
                                                             roots.push_back(probeObject("Built"));
                                                             throw std::runtime_error("broken second root");
                                                         },
                                                         "broken second root"},
                                           FailingLoader{"HandsOverAnEmptyRoot",
                                                         [] {
                                                             Engine::SceneRoots roots;
                                                             roots.push_back(probeObject("Built"));
                                                             // This loader returns normally, so the error has to
                                                             // come from the engine's own check of the roots.
                                                             roots.push_back(nullptr);
                                                             return roots;
                                                         },
                                                         "handed over an empty root"}),
                         [](const ::testing::TestParamInfo<FailingLoader>& p) { return std::string(p.param.name); });

// The content loader: a scene file whose second root refers to an object that is not there fails
// after both roots are built, when references are resolved.
class SceneFileLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerProbe(); }
    void SetUp() override {
        installSceneLoader(engine);
        engine.attach(probeObject("Old"));
        // Set after the old root is attached, so that root's awake stays out of the journal.
        journal = &log;
    }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    // Must come before the engine, which takes its path on construction, and so the folder also
    // outlives the engine.
    test::TempDir assets;
    Engine engine{EngineConfig{assets.path(), "."}};
};

TEST_F(SceneFileLoadTest, ABadReferenceNamesFileAndPathAndNothingOfTheSceneWakes) {
    // "First" points forward to an object later in the file, which is fine; the error must come
    // from "Nobody" alone.
    test::writeFile(assets / "Scenes/Broken.json", R"({"name": "Broken", "objects": [
        { "name": "First", "components": [ { "type": "SceneLoadProbe", "target": "Second" } ] },
        { "name": "Second", "components": [ { "type": "SceneLoadProbe", "target": "Nobody" } ] } ]})");
    try {
        engine.loadSceneNow("Broken");
        ADD_FAILURE() << "the load did not fail";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), (assets / "Scenes/Broken.json").string());
        // Indices count from zero, so /objects/1 is "Second".
        EXPECT_EQ(e.jsonPath(), "/objects/1/components/0/target");
    }
    EXPECT_EQ(take(), std::vector<std::string>{});
    ASSERT_EQ(engine.activeScene().rootObjects().size(), 1u);
    EXPECT_EQ(engine.activeScene().rootObjects()[0]->name(), "Old");
}

TEST_F(SceneFileLoadTest, AGoodFileReplacesTheSceneWithItsReferencesInPlace) {
    // The second probe leaves its target out, which is no error.
    test::writeFile(assets / "Scenes/Good.json", R"({"name": "Good", "objects": [
        { "name": "First", "components": [ { "type": "SceneLoadProbe", "target": "Second" } ] },
        { "name": "Second", "components": [ { "type": "SceneLoadProbe" } ] } ]})");
    engine.loadSceneNow("Good");
    EXPECT_EQ(take(), (std::vector<std::string>{"Old.onDisable", "Old.onDestroy", "First.awake", "Second.awake"}));
    auto roots = engine.activeScene().rootObjects();
    ASSERT_EQ(roots.size(), 2u);
    // The reference leads to the very object now in the scene, not to a copy or another object of
    // that name.
    EXPECT_EQ(roots[0]->getComponent<SceneProbe>()->target.get(), roots[1]);
}

} // namespace
