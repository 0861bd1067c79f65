/*
 * Checks the order in which the engine runs component callbacks and timed calls. Recorder and
 * Probe append their callbacks to the vector that the global journal points at, and the tests
 * compare those entries with a written sequence after setup and after engine.frame. Some tests
 * drive one scenario by hand, while WalkChangesTest runs a table of rows that change the object
 * tree from inside a callback or between frames. Others count fixed steps per frame or check
 * delayed calls and coroutines against game time. A fixture has to set journal before objects are
 * created and clear it before its log goes away.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <stdexcept>

using namespace jf;

namespace {

// Set in a fixture's SetUp and cleared in its TearDown. Components hold no reference to the
// fixture, so this pointer is how they reach its log.
std::vector<std::string>* journal = nullptr;

// Writes every callback it receives into the journal as "<name>.<callback>".
class Recorder : public Component {
public:
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }

    void note(const std::string& what) {
        // LifecycleTest's engine outlives TearDown, so a callback sent while that engine is being
        // destroyed finds a null pointer here and is dropped.
        if (journal)
            journal->push_back(gameObject().name() + "." + what);
    }
};

class Thrower : public Component {
public:
    void update() override { throw std::runtime_error("boom"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> log;
    // Declared after log so that it is destroyed first: members go in reverse order of
    // declaration.
    Engine engine;

    // Returns the entries so far and leaves log empty, so each check sees only what happened since
    // the previous call. Tests also call it and ignore the result, to discard the entries made
    // during setup.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

TEST_F(LifecycleTest, AwakeAndEnableRunAtCreationStartWaitsForTheFirstFrame) {
    GameObject& g = engine.createObject("A");
    g.addComponent<Recorder>();
    EXPECT_EQ(take(), (std::vector<std::string>{"A.awake", "A.onEnable"}));
    // 0.02 s is exactly one fixed step, so fixedUpdate appears once. start comes ahead of it, not
    // just ahead of update.
    engine.frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"A.start", "A.fixedUpdate", "A.update", "A.lateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButStartsOnlyOnceEnabled) {
    GameObject& g = engine.createObject("A");
    auto owned = std::make_unique<Recorder>();
    // Disabled before it joins the object, so awake is the only callback on joining. Disabling it
    // afterwards would record onEnable and onDisable first.
    owned->setEnabled(false);
    // addComponent takes ownership and returns the base type; the cast is valid because the object
    // was made as a Recorder just above.
    Recorder& r = static_cast<Recorder&>(g.addComponent(std::move(owned)));
    EXPECT_EQ(take(), (std::vector<std::string>{"A.awake"}));
    engine.frame(0.02f);
    EXPECT_TRUE(take().empty());
    r.setEnabled(true);
    // Enabling calls onEnable at once, while start is left for the next frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"A.onEnable"}));
    engine.frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"A.start", "A.fixedUpdate", "A.update", "A.lateUpdate"}));
    r.setEnabled(false);
    r.setEnabled(true);
    // A frame of zero length runs no fixed step, so fixedUpdate is missing from the list below.
    engine.frame(0.0f);
    // start runs once in a component's life
    EXPECT_EQ(take(), (std::vector<std::string>{"A.onDisable", "A.onEnable", "A.update", "A.lateUpdate"}));
}

// The tree is A with children B and C, D under B, and E as a second root. Recorders are added in
// the order D, C, B, A, E, so the expected A, B, D, C, E can come only from the tree and not from
// the order of creation.
TEST_F(LifecycleTest, ObjectsAreVisitedDepthFirstInSiblingOrder) {
    GameObject& a = engine.createObject("A");
    GameObject& b = engine.createObject("B", &a.transform());
    engine.createObject("D", &b.transform()).addComponent<Recorder>();
    engine.createObject("C", &a.transform()).addComponent<Recorder>();
    b.addComponent<Recorder>();
    a.addComponent<Recorder>();
    engine.createObject("E").addComponent<Recorder>();
    take();
    engine.frame(0.0f);
    std::vector<std::string> updates;
    // Keeps the update entries and cuts them to the object's name, which works because the names
    // here are one letter long.
    for (auto& s : take())
        if (s.ends_with(".update"))
            updates.push_back(s.substr(0, 1));
    EXPECT_EQ(updates, (std::vector<std::string>{"A", "B", "D", "C", "E"}));
}

TEST_F(LifecycleTest, InactiveObjectsAreNotAwokenUntilActivated) {
    GameObject& parent = engine.createObject("P");
    parent.setActive(false);
    // The child is active itself, but its inactive parent holds back even awake.
    engine.createObject("C", &parent.transform()).addComponent<Recorder>();
    engine.frame(0.02f);
    EXPECT_TRUE(take().empty());
    // Activation delivers the held-back awake and onEnable inside the call, without waiting for a
    // frame. Deactivating again gives onDisable alone, as no frame has run in between to call
    // start.
    parent.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"C.awake", "C.onEnable"}));
    parent.setActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"C.onDisable"}));
}

// Notes its callbacks as "<object>.<callback>" ("<object>:<name>.<callback>" when named) and runs
// the actions scripted for a callback in a given frame (frame 0: before the first frame).
class Probe : public Component {
public:
    explicit Probe(std::string name = {}) { setName(std::move(name)); }

    // Actions are registered after World::add has returned, by which time the probe on an active
    // object has already had awake and onEnable, so a script for those two would miss their first
    // call.
    void on(std::string callback, int frame, std::function<void()> action) {
        script_.push_back({std::move(callback), frame, std::move(action)});
    }

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    struct Step {
        std::string callback;
        int frame;
        std::function<void()> action;
    };
    // The entry is written before the actions run, so callbacks caused by an action follow their
    // trigger in the journal. An action runs at every matching callback of its frame: with two
    // fixed steps in frame 1, a fixedUpdate script runs twice. Actions must not call on() for the
    // same probe, since that could reallocate script_ during the loop.
    void note(const std::string& callback) {
        if (journal)
            journal->push_back(gameObject().name() + (name().empty() ? "" : ":" + name()) + "." + callback);
        for (const Step& s : script_)
            if (s.callback == callback && s.frame == Time::frameCount())
                s.action();
    }
    std::vector<Step> script_;
};

// The objects of one row, by name, and the actions to run between frames.
struct World {
    // The maps below hold plain pointers into objects the engine owns. An entry stays in the map
    // after its object is destroyed, so a row must not look up an object or probe once the frame
    // that removes it has ended.
    Engine& engine;
    std::map<std::string, GameObject*> objects;
    std::map<std::string, Probe*> probes;
    // Keyed by frame number, counting from 1. Actions under a number beyond the row's last frame
    // do not run.
    std::map<int, std::vector<std::function<void()>>> afterFrame;

    // A new object carrying one probe, as the last root or the last child of `parent`.
    Probe& add(const std::string& name, const std::string& parent = {}) {
        Transform* p = parent.empty() ? nullptr : &at(parent).transform();
        GameObject& g = engine.createObject(name, p);
        objects[name] = &g;
        return probe(g);
    }
    Probe& probe(GameObject& g, const std::string& name = {}) {
        Probe& pr = g.addComponent<Probe>(name);
        // The label matches the journal's prefix: an unnamed probe on A is "A", one named x is
        // "A:x". Reusing a label replaces the earlier pointer.
        probes[g.name() + (name.empty() ? "" : ":" + name)] = &pr;
        return pr;
    }
    // An unknown name throws std::out_of_range, here and in the lookups built on it, so a typing
    // error in a row does not add an empty entry.
    GameObject& at(const std::string& name) { return *objects.at(name); }
    Transform& tf(const std::string& name) { return at(name).transform(); }
    Probe& operator[](const std::string& label) { return *probes.at(label); }
};

struct WalkRow {
    // Also becomes the test's name, so it must be unique and made of letters and digits.
    const char* name;
    float frameTime; // 0: no fixed step; 0.02: one; 0.04: two
    std::function<void(World&)> build;
    // What the journal reads after building, then after each frame; " |" sets off what the
    // actions run after that frame caused.
    std::vector<std::string> expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// messages instead of dumping the struct's bytes.
void PrintTo(const WalkRow& row, std::ostream* out) {
    *out << row.name;
}

std::string joined(const std::vector<std::string>& entries) {
    std::string out;
    for (const std::string& e : entries)
        out += (out.empty() ? "" : " ") + e;
    return out;
}

class WalkChangesTest : public ::testing::TestWithParam<WalkRow> {
protected:
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> log;
};

TEST_P(WalkChangesTest, CallbacksComeInTheWrittenOrder) {
    const WalkRow& row = GetParam();
    Engine engine;
    // Build actions capture this object by reference, so it has to live until the last frame has
    // run.
    World world{engine, {}, {}, {}};
    row.build(world);
    std::vector<std::string> seen{joined(std::exchange(log, {}))};
    // The first expected string covers the build, so the number of frames is one less than the
    // number of strings: three strings mean two frames.
    for (int frame = 1; frame < static_cast<int>(row.expected.size()); ++frame) {
        engine.frame(row.frameTime);
        if (auto it = world.afterFrame.find(frame); it != world.afterFrame.end()) {
            // Written even if the actions cause no callback, which is why some expected strings
            // end in a bare "|".
            log.push_back("|");
            for (auto& action : it->second)
                action();
        }
        seen.push_back(joined(std::exchange(log, {})));
    }
    EXPECT_EQ(seen, row.expected);
}

const WalkRow WALK_ROWS[] = {
    {"ChildMovedFirstBetweenFramesUpdatesFirstNextFrame",
     0.0f,
     [](World& w) {
         w.add("P");
         w.add("A", "P");
         w.add("B", "P");
         w.afterFrame[1].push_back([&w] { w.tf("B").setSiblingIndex(0); });
     },
     {"P.awake P.onEnable A.awake A.onEnable B.awake B.onEnable",
      "P.start A.start B.start P.update A.update B.update P.lateUpdate A.lateUpdate B.lateUpdate |",
      "P.update B.update A.update P.lateUpdate B.lateUpdate A.lateUpdate"}},
    {"ChildMovedFirstDuringUpdateKeepsThatWalkAndReordersTheNext",
     0.0f,
     [](World& w) {
         // A's turn in the update walk is still to come when B moves ahead of it, yet the walk
         // keeps the order it began with. lateUpdate is a new walk, so the new order shows within
         // the same frame.
         w.add("P").on("update", 1, [&w] { w.tf("B").setSiblingIndex(0); });
         w.add("A", "P");
         w.add("B", "P");
     },
     {"P.awake P.onEnable A.awake A.onEnable B.awake B.onEnable",
      "P.start A.start B.start P.update A.update B.update P.lateUpdate B.lateUpdate A.lateUpdate",
      "P.update B.update A.update P.lateUpdate B.lateUpdate A.lateUpdate"}},
    {"RootMovedFirstBetweenFramesUpdatesFirstNextFrame",
     0.0f,
     [](World& w) {
         w.add("A");
         w.add("B");
         w.add("C");
         w.afterFrame[1].push_back([&w] { w.tf("C").setSiblingIndex(0); });
     },
     {"A.awake A.onEnable B.awake B.onEnable C.awake C.onEnable",
      "A.start B.start C.start A.update B.update C.update A.lateUpdate B.lateUpdate C.lateUpdate |",
      "C.update A.update B.update C.lateUpdate A.lateUpdate B.lateUpdate"}},
    {"RootMovedFirstDuringUpdateKeepsThatWalkAndReordersTheNext",
     0.0f,
     [](World& w) {
         // The same rule for roots: update finishes as A, B, C, then lateUpdate of that frame runs
         // C, A, B.
         w.add("A").on("update", 1, [&w] { w.tf("C").setSiblingIndex(0); });
         w.add("B");
         w.add("C");
     },
     {"A.awake A.onEnable B.awake B.onEnable C.awake C.onEnable",
      "A.start B.start C.start A.update B.update C.update C.lateUpdate A.lateUpdate B.lateUpdate",
      "C.update A.update B.update C.lateUpdate A.lateUpdate B.lateUpdate"}},
    {"WalkAskedForInsideUpdateSeesTheChangeWhileTheOuterWalkGoesOn",
     0.0f,
     [](World& w) {
         w.add("A").on("update", 1, [&w] {
             w.tf("C").setSiblingIndex(0);
             std::string names = "walk:";
             // A walk requested now already gives C, A, B, while the update walk in progress goes
             // on to B and C. The two must therefore not share one list that is rebuilt in place.
             for (Component* c : w.engine.walk())
                 names += c->gameObject().name();
             journal->push_back(names);
         });
         w.add("B");
         w.add("C");
     },
     {"A.awake A.onEnable B.awake B.onEnable C.awake C.onEnable",
      "A.start B.start C.start A.update walk:CAB B.update C.update C.lateUpdate A.lateUpdate B.lateUpdate"}},
    {"ComponentAddedAfterTheFirstFrameStartsAndUpdatesInTheNext",
     0.0f,
     [](World& w) {
         w.add("A");
         w.add("B");
         // awake and onEnable run inside this call, after the "|". start waits for frame 2, where
         // it comes before that frame's first update.
         w.afterFrame[1].push_back([&w] { w.probe(w.at("A"), "x"); });
     },
     {"A.awake A.onEnable B.awake B.onEnable",
      "A.start B.start A.update B.update A.lateUpdate B.lateUpdate | A:x.awake A:x.onEnable",
      "A:x.start A.update A:x.update B.update A.lateUpdate A:x.lateUpdate B.lateUpdate"}},
    {"ComponentAddedDuringUpdateIsNotUpdatedUntilItStartsNextFrame",
     0.0f,
     [](World& w) { w.add("A").on("update", 1, [&w] { w.probe(w.at("A"), "x"); }); },
     {"A.awake A.onEnable", "A.start A.update A:x.awake A:x.onEnable A.lateUpdate",
      "A:x.start A.update A:x.update A.lateUpdate A:x.lateUpdate"}},
    {"ComponentAddedDuringStartStartsInTheSamePass",
     0.0f,
     [](World& w) { w.add("A").on("start", 1, [&w] { w.probe(w.at("A"), "x"); }); },
     {"A.awake A.onEnable", "A.start A:x.awake A:x.onEnable A:x.start A.update A:x.update A.lateUpdate A:x.lateUpdate",
      "A.update A:x.update A.lateUpdate A:x.lateUpdate"}},
    {"ComponentAddedDuringTheOnlyFixedStepStartsInTheStartPassAfterIt",
     0.02f,
     [](World& w) { w.add("A").on("fixedUpdate", 1, [&w] { w.probe(w.at("A"), "x"); }); },
     {"A.awake A.onEnable",
      "A.start A.fixedUpdate A:x.awake A:x.onEnable A:x.start A.update A:x.update A.lateUpdate A:x.lateUpdate"}},
    {"ComponentAddedDuringAFixedStepStartsInsideTheNextStep",
     0.04f,
     [](World& w) {
         Probe& a = w.add("A");
         a.on("fixedUpdate", 1, [&w] {
             // 0.04 s gives two fixed steps, both in frame 1, so this action runs twice; the check
             // keeps the second run from adding another probe. In the second step A:x.start
             // follows A.fixedUpdate, directly before A:x's own first fixedUpdate.
             if (!w.probes.contains("A:x"))
                 w.probe(w.at("A"), "x");
         });
     },
     {"A.awake A.onEnable",
      "A.start A.fixedUpdate A:x.awake A:x.onEnable A.fixedUpdate A:x.start A:x.fixedUpdate A.update A:x.update "
      "A.lateUpdate A:x.lateUpdate"}},
    {"ComponentEnabledDuringAFixedStepBeforeItsTurnStartsInThatStep",
     0.02f,
     [](World& w) {
         // B's turn comes after A's in this step, so it is enabled, started and stepped within it.
         // A fixed step starts a component on reaching it, which the update walk does not do.
         w.add("A").on("fixedUpdate", 1, [&w] { w["B"].setEnabled(true); });
         w.add("B").setEnabled(false);
     },
     {"A.awake A.onEnable B.awake B.onEnable B.onDisable",
      "A.start A.fixedUpdate B.onEnable B.start B.fixedUpdate A.update B.update A.lateUpdate B.lateUpdate"}},
    {"TreeAttachedDuringLateUpdateWakesAtOnceAndStartsNextFrame",
     0.0f,
     [](World& w) {
         w.add("A").on("lateUpdate", 1, [&w] {
             // Built outside the engine, so neither probe is awoken until attach. The whole tree
             // then wakes parent first, inside lateUpdate, but gets no lateUpdate of its own in
             // that frame.
             auto tree = std::make_unique<GameObject>("T");
             tree->addComponent<Probe>();
             tree->addChild(std::make_unique<GameObject>("T1")).addComponent<Probe>();
             w.engine.attach(std::move(tree));
         });
     },
     {"A.awake A.onEnable", "A.start A.update A.lateUpdate T.awake T.onEnable T1.awake T1.onEnable",
      "T.start T1.start A.update T.update T1.update A.lateUpdate T.lateUpdate T1.lateUpdate"}},
    {"DetachedTreeAttachedBetweenFramesWakesAtOnceAndStartsNextFrame",
     0.0f,
     [](World& w) {
         w.add("A");
         // std::function needs a copyable callable and a lambda holding a unique_ptr is not one,
         // so a shared_ptr carries the unique_ptr until attach takes the tree.
         auto tree = std::make_shared<std::unique_ptr<GameObject>>(std::make_unique<GameObject>("T"));
         GameObject& t1 = (*tree)->addChild(std::make_unique<GameObject>("T1"));
         (*tree)->addComponent<Probe>();
         t1.addComponent<Probe>();
         w.afterFrame[1].push_back([&w, tree] { w.engine.attach(std::move(*tree)); });
     },
     {"A.awake A.onEnable", "A.start A.update A.lateUpdate | T.awake T.onEnable T1.awake T1.onEnable",
      "T.start T1.start A.update T.update T1.update A.lateUpdate T.lateUpdate T1.lateUpdate"}},
    {"DisabledDuringUpdateBeforeItsTurnIsSkippedEnabledUnstartedWaitsForStart",
     0.0f,
     [](World& w) {
         w.add("A").on("update", 1, [&w] {
             // Whether a component is enabled is checked at its turn, not when the walk begins, so
             // B is skipped. C is enabled but has not started, so it gets neither update nor
             // lateUpdate until the next frame has called its start.
             w["B"].setEnabled(false);
             w["C"].setEnabled(true);
         });
         w.add("B");
         w.add("C").setEnabled(false);
     },
     {"A.awake A.onEnable B.awake B.onEnable C.awake C.onEnable C.onDisable",
      "A.start B.start A.update B.onDisable C.onEnable A.lateUpdate",
      "C.start A.update C.update A.lateUpdate C.lateUpdate"}},
    {"StartedComponentEnabledDuringUpdateBeforeItsTurnIsUpdated",
     0.0f,
     [](World& w) {
         // Unlike an unstarted component, B already had start in frame 1, so enabling it ahead of
         // its turn is enough for it to be updated in the same walk.
         w.add("A").on("update", 2, [&w] { w["B"].setEnabled(true); });
         w.add("B");
         w.afterFrame[1].push_back([&w] { w["B"].setEnabled(false); });
     },
     {"A.awake A.onEnable B.awake B.onEnable",
      "A.start B.start A.update B.update A.lateUpdate B.lateUpdate | B.onDisable",
      "A.update B.onEnable B.update A.lateUpdate B.lateUpdate"}},
    {"ObjectDeactivatedDuringUpdateIsSkippedWithItsChildren",
     0.0f,
     [](World& w) {
         // onDisable reaches B and then B1 at once, and both are skipped for the rest of the
         // frame. Reactivation repeats onEnable but neither awake nor start.
         w.add("A").on("update", 1, [&w] { w.at("B").setActive(false); });
         w.add("B");
         w.add("B1", "B");
         w.afterFrame[1].push_back([&w] { w.at("B").setActive(true); });
     },
     {"A.awake A.onEnable B.awake B.onEnable B1.awake B1.onEnable",
      "A.start B.start B1.start A.update B.onDisable B1.onDisable A.lateUpdate | B.onEnable B1.onEnable",
      "A.update B.update B1.update A.lateUpdate B.lateUpdate B1.lateUpdate"}},
    {"ObjectDestroyedDuringUpdateFinishesTheFrameThenGoesChildrenFirst",
     0.0f,
     [](World& w) {
         // destroy only marks B: it and B1 still get update and lateUpdate. At the end of the
         // frame B1 gets onDisable and onDestroy before B gets either.
         w.add("A").on("update", 1, [&w] { destroy(w.at("B")); });
         w.add("B");
         w.add("B1", "B");
         w.add("C");
     },
     {"A.awake A.onEnable B.awake B.onEnable B1.awake B1.onEnable C.awake C.onEnable",
      "A.start B.start B1.start C.start A.update B.update B1.update C.update A.lateUpdate B.lateUpdate B1.lateUpdate "
      "C.lateUpdate B1.onDisable B1.onDestroy B.onDisable B.onDestroy",
      "A.update C.update A.lateUpdate C.lateUpdate"}},
    {"ComponentDestroyedDuringFixedUpdateFinishesTheFrame",
     0.02f,
     [](World& w) {
         // Destroying a component leaves its object alone: A goes on in frame 2 without A:x.
         w.add("A").on("fixedUpdate", 1, [&w] { destroy(w["A:x"]); });
         w.probe(w.at("A"), "x");
     },
     {"A.awake A.onEnable A:x.awake A:x.onEnable",
      "A.start A:x.start A.fixedUpdate A:x.fixedUpdate A.update A:x.update A.lateUpdate A:x.lateUpdate A:x.onDisable "
      "A:x.onDestroy",
      "A.fixedUpdate A.update A.lateUpdate"}},
    {"ObjectDestroyedBetweenFramesIsGoneAtTheEndOfTheNext",
     0.0f,
     [](World& w) {
         w.add("A");
         w.add("B");
         // The object still gets the whole of frame 2 and is removed at that frame's end, so frame
         // 3 is the first without it.
         w.afterFrame[1].push_back([&w] { destroy(w.at("A")); });
     },
     {"A.awake A.onEnable B.awake B.onEnable", "A.start B.start A.update B.update A.lateUpdate B.lateUpdate |",
      "A.update B.update A.lateUpdate B.lateUpdate A.onDisable A.onDestroy", "B.update B.lateUpdate"}},
    {"RootReparentedDuringUpdateKeepsItsPlaceInThatWalk",
     0.0f,
     [](World& w) {
         // C is still updated last, in its old place as a root. From lateUpdate on it follows its
         // new parent, ahead of B.
         w.add("A").on("update", 1, [&w] { w.tf("C").setParent(&w.tf("A")); });
         w.add("B");
         w.add("C");
     },
     {"A.awake A.onEnable B.awake B.onEnable C.awake C.onEnable",
      "A.start B.start C.start A.update B.update C.update A.lateUpdate C.lateUpdate B.lateUpdate",
      "A.update C.update B.update A.lateUpdate C.lateUpdate B.lateUpdate"}},
    {"ChildReparentedUnderAnInactiveObjectDuringUpdateIsDisabledAtOnce",
     0.0f,
     [](World& w) {
         // A1 loses its active state through its new parent, so onDisable comes inside setParent
         // and A1 misses the update it was about to get.
         w.add("A").on("update", 1, [&w] { w.tf("A1").setParent(&w.tf("I")); });
         w.add("A1", "A");
         w.add("I").gameObject().setActive(false);
     },
     {"A.awake A.onEnable A1.awake A1.onEnable I.awake I.onEnable I.onDisable",
      "A.start A1.start A.update A1.onDisable A.lateUpdate", "A.update A.lateUpdate"}},
    {"RootMovedToThePersistentSceneDuringUpdateIsWalkedLastFromTheNextWalk",
     0.0f,
     [](World& w) {
         // B leaves the active scene, whose roots are walked before the persistent ones. The
         // update walk keeps A, B, C, and lateUpdate then runs A, C, B.
         w.add("A").on("update", 1, [&w] { w.engine.dontDestroyOnLoad(w.at("B")); });
         w.add("B");
         w.add("C");
     },
     {"A.awake A.onEnable B.awake B.onEnable C.awake C.onEnable",
      "A.start B.start C.start A.update B.update C.update A.lateUpdate C.lateUpdate B.lateUpdate",
      "A.update C.update B.update A.lateUpdate C.lateUpdate B.lateUpdate"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, WalkChangesTest, ::testing::ValuesIn(WALK_ROWS),
                         [](const ::testing::TestParamInfo<WalkRow>& row) { return std::string(row.param.name); });

struct FixedStepCase {
    float frameTime;
    int frames;
    std::vector<int> stepsPerFrame;
};

class FixedStepsTest : public ::testing::TestWithParam<FixedStepCase> {};

class StepCounter : public Component {
public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

TEST_P(FixedStepsTest, FixedStepsFollowTheFrameClock) {
    Engine engine;
    auto& counter = engine.createObject("Counter").addComponent<StepCounter>();
    std::vector<int> perFrame;
    for (int i = 0; i < GetParam().frames; ++i) {
        // The difference gives the steps of this frame alone, as the counter keeps a running
        // total.
        int before = counter.steps;
        engine.frame(GetParam().frameTime);
        perFrame.push_back(counter.steps - before);
    }
    EXPECT_EQ(perFrame, GetParam().stepsPerFrame);
}

// A step is 0.02 s and unused time is kept. At 60 fps one frame adds 0.0167 s, too little for a
// step, and two add 0.0333 s, enough for one. In the clamped case 16 steps use 0.32 of 0.333 s;
// the 0.013 s left makes 0.347 s next time, hence 17.
INSTANTIATE_TEST_SUITE_P(FrameTimes, FixedStepsTest,
                         ::testing::Values(
                             // 60 fps: five steps in six frames (0.1 s of game time)
                             FixedStepCase{1.0f / 60, 6, {0, 1, 1, 1, 1, 1}},
                             // 30 fps: alternating one and two steps
                             FixedStepCase{1.0f / 30, 3, {1, 2, 2}},
                             // half a second is clamped to a third: 16 steps, the rest carries over
                             FixedStepCase{0.5f, 2, {16, 17}}));

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject& g = engine.createObject("A");
    g.addComponent<Recorder>();
    GameObject& child = engine.createObject("Child", &g.transform());
    Ref<GameObject> ref(&g), childRef(&child);
    take();
    // Called before the first frame, so the object still goes through start, update and lateUpdate
    // before it is removed. The child has no component to record anything, so its Ref shows that
    // it went with its parent.
    destroy(g);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(take().empty());
    engine.frame(0.0f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(take(), (std::vector<std::string>{"A.start", "A.update", "A.lateUpdate", "A.onDisable", "A.onDestroy"}));
    EXPECT_EQ(engine.activeScene().rootCount(), 0);
}

TEST_F(LifecycleTest, DestroyAfterADelayWaitsForGameTime) {
    GameObject& g = engine.createObject("A");
    Ref<GameObject> ref(&g);
    destroy(g, 0.5f);
    // 29 frames make 0.483 s, short of the delay; the 30th reaches 0.5 s and the object is gone
    // when that frame returns.
    for (int i = 0; i < 29; ++i)
        engine.frame(1.0f / 60);
    EXPECT_TRUE(ref);
    engine.frame(1.0f / 60);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    LogCapture capture;
    // Created first and so updated first: Good's entries then prove that the walk went on past the
    // exception.
    engine.createObject("Bad").addComponent<Thrower>();
    engine.createObject("Good").addComponent<Recorder>();
    take();
    engine.frame(0.0f);
    EXPECT_EQ(capture.errorCount(), 1);
    EXPECT_TRUE(capture.contains("'Bad'"));
    EXPECT_TRUE(capture.contains("boom"));
    EXPECT_EQ(take(), (std::vector<std::string>{"Good.start", "Good.update", "Good.lateUpdate"}));
}

TEST_F(LifecycleTest, PauseAndResumeReachEveryComponent) {
    engine.createObject("A").addComponent<Recorder>();
    take();
    engine.setApplicationPaused(true);
    engine.setApplicationPaused(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"A.pause", "A.resume"}));
}

class Invoked : public Component {
public:
    int calls = 0;
    // Stays at -1 until ping has run, which no game time in these tests can equal.
    float calledAt = -1;
    std::vector<float> routineSteps;
    void ping() {
        ++calls;
        calledAt = Time::time();
    }
    // A coroutine that notes the time on both sides of its wait. delay is copied into the
    // coroutine's own state, but the component is reached through this, so it must not be resumed
    // after the component is freed.
    Routine waitThenNote(float delay) {
        routineSteps.push_back(Time::time());
        co_await WaitForSeconds{delay};
        routineSteps.push_back(Time::time());
    }
};

class SchedulerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static std::once_flag once;
        // GoogleTest runs SetUpTestSuite again when tests are repeated in one process; the flag
        // keeps the registration to a single call. invoke and startRoutine use the names given
        // here, so the routine is "WaitThenNote" although the method begins with a small letter.
        std::call_once(once, [] {
            registerType<Invoked>([](ComponentBuilder<Invoked>& b) {
                b.name("Invoked").method("ping", &Invoked::ping).routine("WaitThenNote", &Invoked::waitThenNote);
            });
        });
    }
    Engine engine;
};

TEST_F(SchedulerTest, InvokeByNameRunsOnceAfterTheDelay) {
    auto& c = engine.createObject("A").addComponent<Invoked>();
    engine.frame(1.0f / 60);
    // Called at 1/60 s, so the call is due at 7/60 s: five more frames reach 6/60 without it, and
    // the sixth makes it.
    c.invoke("ping", 0.1f);
    EXPECT_TRUE(c.isInvoking("ping"));
    for (int i = 0; i < 5; ++i)
        engine.frame(1.0f / 60);
    EXPECT_EQ(c.calls, 0);
    engine.frame(1.0f / 60);
    EXPECT_EQ(c.calls, 1);
    EXPECT_NEAR(c.calledAt, 7.0f / 60, 1e-4);
    for (int i = 0; i < 10; ++i)
        engine.frame(1.0f / 60);
    EXPECT_EQ(c.calls, 1);
}

TEST_F(SchedulerTest, UnknownOperationIsAnErrorNotACrash) {
    LogCapture capture;
    auto& c = engine.createObject("A").addComponent<Invoked>();
    c.invoke("noSuchThing", 0.0f);
    // The unknown name is reported when invoke is called, with no frame needed, and no exception
    // reaches the caller.
    EXPECT_EQ(capture.errorCount(), 1);
}

TEST_F(SchedulerTest, CallsAndRoutinesOfADestroyedObjectAreDropped) {
    GameObject& g = engine.createObject("A");
    auto& c = g.addComponent<Invoked>();
    // Both the call and the wait are due at 0.05 s, three frames in, while the object goes at the
    // end of the first. The later frames run past that time, and c must not be read any more by
    // then.
    c.invoke("ping", 0.05f);
    c.startRoutine("WaitThenNote", 0.05f);
    ASSERT_EQ(c.routineSteps.size(), 1u); // a routine runs at once up to its first wait
    destroy(g);
    engine.frame(1.0f / 60); // destroyed at the end of this frame
    for (int i = 0; i < 10; ++i)
        engine.frame(1.0f / 60); // nothing may touch the freed component
    EXPECT_EQ(engine.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, RoutineResumesAfterItsWait) {
    auto& c = engine.createObject("A").addComponent<Invoked>();
    engine.frame(1.0f / 60);
    c.startRoutine("WaitThenNote", 0.1f);
    // The wait of 0.1 s takes six frames at 60 fps; eight leave room for rounding. The check below
    // allows one frame of lateness, as a routine can resume only when a frame runs.
    for (int i = 0; i < 8; ++i)
        engine.frame(1.0f / 60);
    ASSERT_EQ(c.routineSteps.size(), 2u);
    EXPECT_NEAR(c.routineSteps[1] - c.routineSteps[0], 0.1f, 1.0f / 60 + 1e-4);
}

TEST_F(SchedulerTest, CancelInvokeDropsPendingCalls) {
    auto& c = engine.createObject("A").addComponent<Invoked>();
    c.invoke("ping", 0.0f);
    // Cancelled before a frame has run. The count of zero also shows that a delay of zero does not
    // make invoke call the method on the spot.
    c.cancelInvoke("ping");
    engine.frame(1.0f / 60);
    EXPECT_EQ(c.calls, 0);
}

} // namespace
