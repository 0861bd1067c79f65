#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>

using namespace jf;

namespace {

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
    Engine engine;

    std::vector<std::string> take() { return std::exchange(log, {}); }
};

TEST_F(LifecycleTest, AwakeAndEnableRunAtCreationStartWaitsForTheFirstFrame) {
    GameObject& g = engine.createObject("A");
    g.addComponent<Recorder>();
    EXPECT_EQ(take(), (std::vector<std::string>{"A.awake", "A.onEnable"}));
    engine.frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"A.start", "A.fixedUpdate", "A.update", "A.lateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButStartsOnlyOnceEnabled) {
    GameObject& g = engine.createObject("A");
    auto owned = std::make_unique<Recorder>();
    owned->setEnabled(false);
    Recorder& r = static_cast<Recorder&>(g.addComponent(std::move(owned)));
    EXPECT_EQ(take(), (std::vector<std::string>{"A.awake"}));
    engine.frame(0.02f);
    EXPECT_TRUE(take().empty());
    r.setEnabled(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"A.onEnable"}));
    engine.frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"A.start", "A.fixedUpdate", "A.update", "A.lateUpdate"}));
    r.setEnabled(false);
    r.setEnabled(true);
    engine.frame(0.0f);
    // start runs once in a component's life
    EXPECT_EQ(take(), (std::vector<std::string>{"A.onDisable", "A.onEnable", "A.update", "A.lateUpdate"}));
}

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
    for (auto& s : take())
        if (s.ends_with(".update"))
            updates.push_back(s.substr(0, 1));
    EXPECT_EQ(updates, (std::vector<std::string>{"A", "B", "D", "C", "E"}));
}

TEST_F(LifecycleTest, InactiveObjectsAreNotAwokenUntilActivated) {
    GameObject& parent = engine.createObject("P");
    parent.setActive(false);
    engine.createObject("C", &parent.transform()).addComponent<Recorder>();
    engine.frame(0.02f);
    EXPECT_TRUE(take().empty());
    parent.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"C.awake", "C.onEnable"}));
    parent.setActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"C.onDisable"}));
}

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
        int before = counter.steps;
        engine.frame(GetParam().frameTime);
        perFrame.push_back(counter.steps - before);
    }
    EXPECT_EQ(perFrame, GetParam().stepsPerFrame);
}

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
    for (int i = 0; i < 29; ++i)
        engine.frame(1.0f / 60);
    EXPECT_TRUE(ref);
    engine.frame(1.0f / 60);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    LogCapture capture;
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
    float calledAt = -1;
    std::vector<float> routineSteps;
    void ping() {
        ++calls;
        calledAt = Time::time();
    }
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
    EXPECT_EQ(capture.errorCount(), 1);
}

TEST_F(SchedulerTest, CallsAndRoutinesOfADestroyedObjectAreDropped) {
    GameObject& g = engine.createObject("A");
    auto& c = g.addComponent<Invoked>();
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
    for (int i = 0; i < 8; ++i)
        engine.frame(1.0f / 60);
    ASSERT_EQ(c.routineSteps.size(), 2u);
    EXPECT_NEAR(c.routineSteps[1] - c.routineSteps[0], 0.1f, 1.0f / 60 + 1e-4);
}

TEST_F(SchedulerTest, CancelInvokeDropsPendingCalls) {
    auto& c = engine.createObject("A").addComponent<Invoked>();
    c.invoke("ping", 0.0f);
    c.cancelInvoke("ping");
    engine.frame(1.0f / 60);
    EXPECT_EQ(c.calls, 0);
}

} // namespace
