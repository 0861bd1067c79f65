#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jf {

struct EngineConfig {
    std::filesystem::path assetsDir = "assets";
    std::filesystem::path dataDir = ".";
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
};

// Where an engine system runs inside a frame (see Engine::frame).
enum class Phase {
    FixedStep,   // after every component's fixedUpdate: soft-body solvers (order 100), rigid bodies (200)
    AfterUpdate, // after update: tweens (order 100), then the scheduler runs
    Late,        // after lateUpdate
    Render,      // drawing; the app's backend hooks in here
};

// Why the simulation holds. It runs only while no reason holds, so a menu opened by the player and
// the app going to the background can overlap in any order.
enum class PauseReason : unsigned {
    Player = 1u << 0,     // the pause menu
    Background = 1u << 1, // the window is hidden, minimised or lost focus; the phone app is in the background
};

// Base of engine-wide services that modules attach lazily (physics world, tween manager, ...).
class EngineService {
public:
    virtual ~EngineService() = default;
};

// Owns the scenes, the clock, input and the services, and runs frames. A frame, in order:
//   start pass (components enabled since the last pass), fixed steps (accumulator of the frame time,
//   at most maximumDeltaTime of catch-up), each: fixedUpdate of every enabled component, then the
//   FixedStep systems, after which the input the step read (Input::fixedStep) is spent; start pass; update; AfterUpdate
//   systems; delayed calls and routines; lateUpdate; Late systems; Render systems; end-of-frame destruction; a
//   requested scene load.
// A paused frame (see setPaused) runs no fixed step and leaves the game clock, the accumulator and
// the scheduler where they were: only the trees kept running while paused (start, update,
// lateUpdate), the systems added to run while paused, the Render systems and end-of-frame
// destruction run. Resuming continues the simulation exactly where it stopped; presses and releases
// made while paused wait in Input::fixedStep for the first step after it, their moves do not.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* tryCurrent();

    // Grows on every change a walk or a cached lookup could notice in this engine's scenes: an
    // object added, removed, reparented, reordered or moved between scenes, a component added or
    // destroyed, enabled or disabled, an object activated or deactivated. Equal values: nothing
    // changed in between. Trees outside the scenes are not followed; putting one in is a change.
    std::uint64_t structureVersion() const { return structureVersion_; }

    const EngineConfig& config() const { return config_; }
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistentScene_; }
    Input& input() { return input_; }
    TimeState& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }

    // A new empty object, the last root of the active scene or the last child of `parent`.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Puts a detached tree in place (as the last root, or under `parent`) and wakes it up. No tree,
    // or `parent` inside the tree itself: an exception, and nothing changes.
    GameObject& attach(std::unique_ptr<GameObject> root, Transform* parent = nullptr, bool worldPositionStays = false);

    // Appends several roots to the active scene, then wakes them all (scene loading).
    void attachRoots(std::vector<std::unique_ptr<GameObject>> roots);

    // Destruction takes effect at the end of the frame, or `delaySeconds` later.
    void destroy(GameObject& object, float delaySeconds = 0.0f);
    void destroy(Component& component, float delaySeconds = 0.0f);
    // Keeps a root object across scene loads.
    void dontDestroyOnLoad(GameObject& object);

    // A scene's root objects as its loader hands them over: built, their references resolved,
    // attached to nothing and not yet awake.
    using SceneRoots = std::vector<std::unique_ptr<GameObject>>;
    // Builds the roots of the named scene without touching the running scenes; bad content throws.
    using SceneLoader = std::function<SceneRoots(Engine&, const std::string& name)>;
    void setSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    // Loads at once (outside a frame: start-up and tests). The new scene is built first; only then
    // is the active scene unloaded and the new roots attached and woken. A failure throws and
    // leaves the active scene as it was.
    void loadSceneNow(const std::string& name);
    // Replaces the active scene at the end of this frame. A failure is logged, handed to the
    // failure handler, and leaves the active scene running.
    void loadScene(const std::string& name);
    using SceneLoadFailureHandler = std::function<void(const std::string& name, const std::string& error)>;
    void setSceneLoadFailureHandler(SceneLoadFailureHandler handler) { sceneLoadFailed_ = std::move(handler); }

    // Runs one frame of `dt` seconds.
    void frame(float dt);
    void setApplicationPaused(bool paused);

    // Holds or releases the simulation for one reason; it is paused while any reason holds.
    void setPaused(PauseReason reason, bool paused);
    bool paused() const { return pauseReasons_ != 0; }
    bool pausedFor(PauseReason reason) const { return (pauseReasons_ & static_cast<unsigned>(reason)) != 0; }
    // The components of `root` and its children keep getting start, update and lateUpdate while the
    // simulation is paused (a pause menu and the screens it opens), reading Time::unscaledDeltaTime.
    void keepRunningWhilePaused(GameObject& root);

    // A system of a paused frame runs only when `whilePaused` (Render systems always run).
    int addSystem(Phase phase, int order, std::function<void(float dt)> fn, bool whilePaused = false);
    void removeSystem(int id);

    // The service of type T, created on first use with T(Engine&).
    template <class T> T& service() {
        const std::size_t slot = serviceSlot<T>();
        if (slot < services_.size() && services_[slot])
            return static_cast<T&>(*services_[slot]);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        if (services_.size() <= slot)
            services_.resize(slot + 1);
        services_[slot] = std::move(owned);
        serviceOrder_.push_back(slot);
        return ref;
    }
    template <class T> T* findService() {
        const std::size_t slot = serviceSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot].get()) : nullptr;
    }

    // Every component of the active and persistent scenes in walk order: active scene roots
    // depth-first, parent before children, then the persistent scene; each object's components in
    // the order added. Rebuilt when structureVersion has moved since the last call.
    const std::vector<Component*>& walk();

private:
    friend class Hierarchy;

    void startPass();
    void runFixedStep();
    // Calls `f` for every component of the walk that is enabled on an active object, over the walk as
    // it stood when this began.
    template <class F> void forEachActive(F&& f);
    void endOfFrame();
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& component);
    void callOnDestroy(GameObject& object);
    void runSystems(Phase phase, float dt);
    void pausedFrame(float dt);
    // The components of the trees kept running while paused, in walk order.
    std::vector<Component*> pauseExemptWalk();
    void unloadScene(Scene& scene);

    EngineConfig config_;
    TimeState time_;
    Input input_;
    Scheduler scheduler_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    SceneLoader sceneLoader_;
    SceneLoadFailureHandler sceneLoadFailed_;
    std::string pendingScene_;
    bool scenePending_ = false;

    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponentQueue_;

    struct System {
        int id;
        Phase phase;
        int order;
        std::function<void(float)> fn;
        bool whilePaused = false;
    };
    std::vector<System> systems_;
    int nextSystemId_ = 1;

    unsigned pauseReasons_ = 0; // PauseReason bits
    std::vector<Ref<GameObject>> pauseExempt_;

    // Services by their type's slot (a number given to each service type on first use, the same in
    // every engine), so a lookup on a per-frame path is an index, not a search by type name.
    std::vector<std::unique_ptr<EngineService>> services_;
    std::vector<std::size_t> serviceOrder_;
    template <class T> static std::size_t serviceSlot() {
        static const std::size_t slot = nextServiceSlot();
        return slot;
    }
    static std::size_t nextServiceSlot();

    std::uint64_t structureVersion_ = 0; // Hierarchy records every change here
    std::vector<Component*> walk_;
    std::vector<char> walkActive_; // per walk_ entry: its object is active in the hierarchy
    std::uint64_t walkVersion_ = ~std::uint64_t{0};
    Engine* previous_ = nullptr;
};

// Shorthands for game code.
inline void destroy(GameObject& o, float delay = 0.0f) {
    Engine::current().destroy(o, delay);
}
inline void destroy(Component& c, float delay = 0.0f) {
    Engine::current().destroy(c, delay);
}

} // namespace jf
