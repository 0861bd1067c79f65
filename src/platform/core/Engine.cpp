/*
 * Runs the game loop and owns the scenes, services, systems and the queues of pending destruction.
 * frame() advances the clocks, then goes through starts, fixed steps, updates, systems and delayed
 * calls in a fixed order, and ends with destruction and scene changes. Those two are only recorded
 * when asked for, so callbacks can request them while a walk over components is in progress. The
 * walk is cached and rebuilt when structureVersion_ has moved on. A paused frame takes a shorter
 * path that visits only the trees registered to keep running.
 */
#include "platform/core/Engine.h"

#include "platform/core/Hierarchy.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>

namespace jf {
namespace {
// Engines nest: each remembers the one it replaced in previous_ and puts it back when destroyed,
// so they must be destroyed in reverse order of creation.
Engine* currentEngine = nullptr;
} // namespace

// Inside a fixed step this is the step length, so the same code can run from update and
// fixedUpdate.
float Time::deltaTime() {
    const TimeState& t = Engine::current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::current().time().unscaledDeltaTime;
}
double Time::unscaledTime() {
    return Engine::current().time().unscaledTime;
}
bool Time::paused() {
    return Engine::current().paused();
}
float Time::fixedDeltaTime() {
    return Engine::current().time().fixedDeltaTime;
}
float Time::time() {
    const TimeState& t = Engine::current().time();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
double Time::timeAsDouble() {
    return Engine::current().time().time;
}
float Time::fixedTime() {
    return static_cast<float>(Engine::current().time().fixedTime);
}
int Time::frameCount() {
    return Engine::current().time().frameCount;
}
bool Time::inFixedStep() {
    return Engine::current().time().inFixedStep;
}
int Time::targetFrameRate() {
    return Engine::current().time().targetFrameRate;
}
void Time::setTargetFrameRate(int fps) {
    Engine::current().time().targetFrameRate = fps;
}
// Milliseconds that follow game time, so they stand still during a pause. At a game time of 1.5 s
// the result is startTicks + 1500.
long long Time::tickCount() {
    const TimeState& t = Engine::current().time();
    return t.startTicks + static_cast<long long>(t.time * 1000.0);
}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), activeScene_(std::make_unique<Scene>("Untitled")),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    time_.fixedDeltaTime = config_.fixedDeltaTime;
    time_.maximumDeltaTime = config_.maximumDeltaTime;
    time_.startTicks =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    activeScene_->engine_ = this;
    persistentScene_->engine_ = this;
    previous_ = currentEngine;
    currentEngine = this;
    Input::setCurrent(&input_);
}

Engine::~Engine() {
    // Pending calls go first, so none is left to run against objects that are being torn down.
    scheduler_.clear();
    unloadScene(*activeScene_);
    unloadScene(*persistentScene_);
    activeScene_.reset();
    persistentScene_.reset();
    systems_.clear();
    // Services go last, newest first: components may have used them in onDestroy.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
        // Taken out of the list first: a service's destructor may still ask for another one.
        std::unique_ptr<EngineService> dying = std::move(services_[*it]);
        dying.reset();
    }
    // Restored last, because the callbacks and destructors above may still ask for
    // Engine::current().
    currentEngine = previous_;
    Input::setCurrent(previous_ ? &previous_->input_ : nullptr);
}

// The counter is shared by all engines of the process, and being atomic it gives concurrent
// callers different numbers.
std::size_t Engine::nextServiceSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

Engine& Engine::current() {
    if (!currentEngine)
        throw std::logic_error("no engine is running");
    return *currentEngine;
}

Engine* Engine::tryCurrent() {
    return currentEngine;
}

GameObject& Engine::createObject(std::string name, Transform* parent) {
    return attach(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject& Engine::attach(std::unique_ptr<GameObject> root, Transform* parent, bool worldPositionStays) {
    if (!root)
        throw std::invalid_argument("attach: no object");
    // Read before insertion, while the root has no parent and its local placement is also its
    // world placement. Take a root at x = 1 and an unrotated, unscaled parent at x = 5: with
    // worldPositionStays it remains at world x = 1, without it the root ends up at x = 6.
    Vec3 wp = root->transform().localPosition();
    Quat wr = root->transform().localRotation();
    GameObject& g = Hierarchy::insert(std::move(root), parent ? &parent->gameObject() : nullptr, activeScene_.get());
    if (parent && worldPositionStays) {
        g.transform().setPosition(wp);
        g.transform().setRotation(wr);
    }
    g.transform().markDirty();
    if (g.activeInHierarchy())
        g.propagateActivation(true);
    return g;
}

// All roots are inserted before the first is activated, so an awake in one root can already find
// the others.
void Engine::attachRoots(std::vector<std::unique_ptr<GameObject>> roots) {
    std::vector<GameObject*> added;
    for (auto& r : roots)
        added.push_back(&Hierarchy::insert(std::move(r), nullptr, activeScene_.get()));
    // Asked per root at its turn, since activating an earlier root may have switched this one off.
    for (GameObject* g : added)
        if (g->activeInHierarchy())
            g->propagateActivation(true);
}

// A delayed request waits in the scheduler and comes back here with no delay. It holds a Ref, so
// an object that died in the meantime is left alone. An immediate request only queues the object,
// which stays usable until endOfFrame.
void Engine::destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds > 0.0f) {
        Ref<GameObject> ref(&object);
        scheduler_.invoke(
            nullptr,
            [this, ref] {
                if (GameObject* g = ref.get())
                    destroy(*g);
            },
            delaySeconds, "destroy");
        return;
    }
    // The flag keeps an object from being queued twice.
    if (object.destroyRequested_)
        return;
    object.destroyRequested_ = true;
    destroyQueue_.emplace_back(&object);
}

void Engine::destroy(Component& component, float delaySeconds) {
    if (delaySeconds > 0.0f) {
        Ref<Component> ref(&component);
        scheduler_.invoke(
            nullptr,
            [this, ref] {
                if (Component* c = ref.get())
                    destroy(*c);
            },
            delaySeconds, "destroy");
        return;
    }
    if (component.destroyRequested_)
        return;
    component.destroyRequested_ = true;
    destroyComponentQueue_.emplace_back(&component);
}

// Moves the whole tree that contains the object, because a scene holds roots. A tree that is in no
// scene is left as it is.
void Engine::dontDestroyOnLoad(GameObject& object) {
    Transform* root = object.transform().root();
    GameObject& g = root->gameObject();
    if (g.scene_ == persistentScene_.get())
        return;
    if (!g.scene_)
        return;
    Hierarchy::move(g, nullptr, persistentScene_.get());
    g.persistent_ = true;
}

// Only notes the name. With several calls in one frame the last one wins, and the load happens in
// endOfFrame.
void Engine::loadScene(const std::string& name) {
    pendingScene_ = name;
    scenePending_ = true;
}

// onDestroy runs for the whole scene before the first root is removed, so handlers can still reach
// objects in other roots.
void Engine::unloadScene(Scene& scene) {
    for (GameObject* root : scene.rootObjects())
        callOnDestroy(*root);
    // Last roots first; each dies as it leaves the scene.
    while (!scene.roots_.empty())
        Hierarchy::detach(*scene.roots_.back());
}

// The new roots are built and checked before the old scene is touched: if the loader throws or
// returns an empty root, the active scene stays as it was.
void Engine::loadSceneNow(const std::string& name) {
    if (!sceneLoader_)
        throw std::logic_error("no scene loader is set");
    SceneRoots roots = sceneLoader_(*this, name);
    for (const auto& root : roots)
        if (!root)
            throw std::logic_error("the scene loader of '" + name + "' handed over an empty root");
    unloadScene(*activeScene_);
    // Both scenes are empty here, so the swap changes no walk; the new roots are recorded as they go in.
    activeScene_ = std::make_unique<Scene>(name);
    activeScene_->engine_ = this;
    attachRoots(std::move(roots));
}

// Render systems run during a pause whatever whilePaused says. The returned id is what
// removeSystem expects.
int Engine::addSystem(Phase phase, int order, std::function<void(float)> fn, bool whilePaused) {
    int id = nextSystemId_++;
    systems_.push_back({id, phase, order, std::move(fn), whilePaused || phase == Phase::Render});
    // Stable, so systems with equal phase and order run in the order they were added.
    std::stable_sort(systems_.begin(), systems_.end(), [](const System& a, const System& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    return id;
}

void Engine::removeSystem(int id) {
    std::erase_if(systems_, [&](const System& s) { return s.id == id; });
}

// A system removed by an earlier one still runs in this pass, and one added waits for the next
// pass of its phase. An exception ends that system's call and the rest go on.
void Engine::runSystems(Phase phase, float dt) {
    // Copy: a system may add or remove systems while it runs.
    std::vector<std::function<void(float)>> fns;
    for (const System& s : systems_)
        if (s.phase == phase && (s.whilePaused || !time_.paused))
            fns.push_back(s.fn);
    for (auto& f : fns) {
        try {
            f(dt);
        } catch (const std::exception& e) {
            Log::error(std::string("Exception in an engine system: ") + e.what());
        }
    }
}

// Lists components depth-first, inactive ones included, with walkActive_ holding the activity of
// the object at the same index. The result refers to the cache, which the next rebuild overwrites,
// so code that runs callbacks must iterate over a copy.
const std::vector<Component*>& Engine::walk() {
    if (walkVersion_ == structureVersion_)
        return walk_;
    walk_.clear();
    walkActive_.clear();
    auto visit = [&](auto&& self, GameObject& g, bool parentActive) -> void {
        const bool active = parentActive && g.activeSelf();
        for (const auto& c : g.components()) {
            walk_.push_back(c.get());
            walkActive_.push_back(active);
        }
        for (Transform* child : g.transform().children())
            self(self, child->gameObject(), active);
    };
    for (GameObject* root : activeScene_->rootObjects())
        visit(visit, *root, true);
    for (GameObject* root : persistentScene_->rootObjects())
        visit(visit, *root, true);
    walkVersion_ = structureVersion_;
    return walk_;
}

// Calls f for enabled components on active objects, judged when their turn comes. The list holds
// raw pointers and relies on destruction waiting for the end of the frame.
template <class F> void Engine::forEachActive(F&& f) {
    walk();
    // Copies, because f may change the structure and cause another walk, which refills both
    // vectors.
    const std::vector<Component*> list = walk_;
    const std::vector<char> active = walkActive_;
    const std::uint64_t version = structureVersion_;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // Activity comes from the walk's own record while the structure is as it was (every change
        // of activity is a change of structure); after a change it is asked again, object by object.
        const bool on = version == structureVersion_ ? active[i] && c->enabled() : c->isActiveAndEnabled();
        if (on)
            f(*c);
    }
}

// Works in rounds. If the start of A adds B, round one starts A, round two starts B and round
// three finds nothing and returns. The limit of 8 rounds stops a chain of starts that keep adding
// components; what remains waits for a later pass.
void Engine::startPass() {
    // Components enabled during a start may start in the same pass; newly created ones too.
    for (size_t guard = 0; guard < 8; ++guard) {
        std::vector<Component*> pending;
        forEachActive([&](Component& c) {
            if (!c.started_ && !c.destroyRequested_)
                pending.push_back(&c);
        });
        if (pending.empty())
            return;
        for (Component* c : pending) {
            // Checked again because an earlier start in this round may have disabled the
            // component.
            if (c->started_ || !c->isActiveAndEnabled())
                continue;
            // Set before the call, so a start that throws is not repeated.
            c->started_ = true;
            safeCall(*c, "start", [&] { c->start(); });
        }
    }
}

// Callbacks see fixedTime as it was when the step began, since it advances only after components
// and systems have run. Input is consumed just as late, so all of them work from the same step's
// input.
void Engine::runFixedStep() {
    time_.inFixedStep = true;
    forEachActive([](Component& c) {
        if (!c.started_) {
            c.started_ = true;
            safeCall(c, "start", [&] { c.start(); });
        }
        safeCall(c, "fixedUpdate", [&] { c.fixedUpdate(); });
    });
    runSystems(Phase::FixedStep, time_.fixedDeltaTime);
    input_.consumeFixedStep();
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = false;
}

void Engine::frame(float dt) {
    // Written as a negation so that NaN is caught along with negative values.
    if (!(dt >= 0.0f))
        dt = 0.0f;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // Taken once per frame: a pause set by a callback takes effect in the next frame.
    time_.paused = paused();
    if (time_.paused) {
        pausedFrame(dt);
        return;
    }
    // With a maximum of 0.1, a frame of 2 s moves game time by 0.1 s while unscaledTime moves by
    // the full 2 s.
    time_.deltaTime = std::min(dt, time_.maximumDeltaTime);
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    scheduler_.setTime(time_.time);
    input_.beginFrame();

    startPass();

    // Fixed steps catch up with the frame clock; a long frame is clamped to maximumDeltaTime.
    time_.accumulator += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    // With a step of 0.02 and 0.05 in the accumulator, two steps run and 0.01 is carried to the
    // next frame. The small tolerance lets a step run when rounding leaves the sum just short of
    // it. The step must be above zero or the loop would not end.
    while (time_.accumulator + 1e-7 >= step) {
        time_.accumulator -= step;
        runFixedStep();
    }
    // The tolerance can leave the accumulator slightly below zero.
    if (time_.accumulator < 0.0)
        time_.accumulator = 0.0;

    // Picks up components that became startable during the fixed steps, so they get their update
    // in this same frame.
    startPass();
    forEachActive([](Component& c) {
        if (c.started_)
            safeCall(c, "update", [&] { c.update(); });
    });
    runSystems(Phase::AfterUpdate, time_.deltaTime);
    scheduler_.run(time_.time);
    forEachActive([](Component& c) {
        if (c.started_)
            safeCall(c, "lateUpdate", [&] { c.lateUpdate(); });
    });
    runSystems(Phase::Late, time_.deltaTime);
    runSystems(Phase::Render, time_.deltaTime);
    endOfFrame();
}

// Components read a deltaTime of 0 here, while systems are handed the real dt, so those that run
// during a pause can keep moving.
void Engine::pausedFrame(float dt) {
    // Game time, the accumulator and the scheduler stay where they were; frames are still counted.
    time_.deltaTime = 0.0f;
    ++time_.frameCount;
    input_.beginFrame();
    // No fixed step runs in a paused frame, so consumeFixedStep is not reached and the motion kept
    // for it is dropped here.
    input_.dropFixedStepMotion();
    // Started before update, as in a running frame; a tree kept running may start more.
    for (size_t guard = 0; guard < 8; ++guard) {
        bool started = false;
        // The list is built anew in each round, so components added by a start are seen in the
        // next one.
        for (Component* c : pauseExemptWalk()) {
            if (c->started_ || c->destroyRequested_ || !c->isActiveAndEnabled())
                continue;
            c->started_ = true;
            started = true;
            safeCall(*c, "start", [&] { c->start(); });
        }
        if (!started)
            break;
    }
    for (Component* c : pauseExemptWalk())
        if (c->started_ && c->isActiveAndEnabled())
            safeCall(*c, "update", [&] { c->update(); });
    runSystems(Phase::AfterUpdate, dt);
    for (Component* c : pauseExemptWalk())
        if (c->started_ && c->isActiveAndEnabled())
            safeCall(*c, "lateUpdate", [&] { c->lateUpdate(); });
    runSystems(Phase::Late, dt);
    runSystems(Phase::Render, dt);
    endOfFrame();
}

// Returns a fresh vector that callers can iterate while callbacks change the structure. Roots that
// have died are removed from the register first; those waiting for destruction are passed over.
std::vector<Component*> Engine::pauseExemptWalk() {
    std::erase_if(pauseExempt_, [](const Ref<GameObject>& r) { return !r; });
    std::vector<Component*> out;
    auto visit = [&](auto&& self, GameObject& g) -> void {
        for (const auto& c : g.components())
            if (!c->destroyRequested_)
                out.push_back(c.get());
        for (Transform* child : g.transform().children())
            self(self, child->gameObject());
    };
    for (const Ref<GameObject>& r : pauseExempt_)
        if (GameObject* g = r.get(); g && !g->destroyRequested_)
            visit(visit, *g);
    return out;
}

void Engine::keepRunningWhilePaused(GameObject& root) {
    for (const Ref<GameObject>& r : pauseExempt_)
        if (r.get() == &root)
            return;
    pauseExempt_.emplace_back(&root);
}

// Each reason must be a bit of its own, so that ending one pause leaves the others in force. With
// reasons 1 and 2 both set the mask is 3, and clearing 1 leaves 2.
void Engine::setPaused(PauseReason reason, bool paused) {
    const unsigned bit = static_cast<unsigned>(reason);
    pauseReasons_ = paused ? (pauseReasons_ | bit) : (pauseReasons_ & ~bit);
}

// Tells disabled and not yet started components too, as long as their object is active. The walk
// is copied because handlers may change the structure.
void Engine::setApplicationPaused(bool paused) {
    std::vector<Component*> list = walk();
    for (Component* c : list)
        if (c->gameObject().activeInHierarchy())
            safeCall(*c, "onApplicationPause", [&] { c->onApplicationPause(paused); });
}

// Runs the callbacks but frees nothing; the caller detaches the object afterwards. The flags set
// on the way make later destroy calls on these objects and components do nothing.
void Engine::callOnDestroy(GameObject& object) {
    const TransformChildren children = object.transform().children();
    // Iterates over a copy, since a handler may add, move or remove children.
    for (Transform* child : std::vector<Transform*>(children.begin(), children.end()))
        callOnDestroy(child->gameObject());
    for (const auto& cp : object.components()) {
        Component& c = *cp;
        if (c.enabledCalled_) {
            // Cleared before the call, so onDisable is not delivered a second time for the same
            // onEnable.
            c.enabledCalled_ = false;
            safeCall(c, "onDisable", [&] { c.onDisable(); });
        }
        if (c.awoken_)
            safeCall(c, "onDestroy", [&] { c.onDestroy(); });
        c.destroyRequested_ = true;
    }
    object.destroyRequested_ = true;
}

// The callbacks come before the detach, so handlers still find the object in its place with its
// parent.
void Engine::destroyNow(GameObject& object) {
    callOnDestroy(object);
    std::unique_ptr<GameObject> owned = Hierarchy::detach(object);
    // `owned` dies here, and with it every child and component.
}

void Engine::destroyComponentNow(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        safeCall(c, "onDisable", [&] { c.onDisable(); });
    }
    if (c.awoken_)
        safeCall(c, "onDestroy", [&] { c.onDestroy(); });
    Hierarchy::removeComponent(c);
}

void Engine::endOfFrame() {
    // onDestroy may ask for more destruction; keep going until the queues are empty.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        // The queue is taken out before it is processed, so requests made by onDestroy land in the
        // emptied queue and are handled in the next round, still in this frame.
        auto components = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (auto& ref : components)
            if (Component* c = ref.get())
                destroyComponentNow(*c);
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        // A queued child whose parent was destroyed earlier in the round has an empty Ref by now
        // and is skipped.
        for (auto& ref : objects)
            if (GameObject* g = ref.get())
                destroyNow(*g);
    }
    if (scenePending_) {
        // Cleared before loading, and the name copied, so that a loadScene call made while the new
        // scene awakens is kept for the end of the next frame.
        scenePending_ = false;
        const std::string name = pendingScene_;
        try {
            loadSceneNow(name);
        } catch (const std::exception& e) {
            Log::error("Loading scene '" + name + "' failed: " + e.what());
            if (sceneLoadFailed_)
                sceneLoadFailed_(name, e.what());
        }
    }
}

} // namespace jf
