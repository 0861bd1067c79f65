#pragma once

#include "platform/content/FileWatcher.h"
#include "platform/core/Engine.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace jf {

// One settled batch of content changes.
struct ContentChange {
    // Resource paths of the changed files, without ".json" ("Levels/4/Level").
    std::vector<std::string> changed;
    // Every cached template dropped for them: the changed ones and those that include them.
    std::vector<std::string> dropped;
};

// Watches the content folder (--watch): collects the changes the watcher reports, waits until a
// file has been quiet for DEBOUNCE_SECONDS (editors save in steps: a rename, a truncate and a
// write), drops the cached templates concerned and tells the listeners. Driven by update(), so
// tests set the watcher and the clock.
class ContentWatch : public EngineService {
public:
    explicit ContentWatch(Engine& engine);

    using Listener = std::function<void(const ContentChange&)>;

    static constexpr float DEBOUNCE_SECONDS = 0.2f;

    void setWatcher(std::unique_ptr<FileWatcher> watcher) { watcher_ = std::move(watcher); }
    bool watching() const { return watcher_ != nullptr; }

    // Returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

    // Advances the clock by `dt` seconds of real time and hands on the changes that have settled.
    void update(float dt);

private:
    Engine& engine_;
    std::unique_ptr<FileWatcher> watcher_;
    std::map<std::string, float> pending_; // resource path -> clock of its last event
    std::map<int, Listener> listeners_;
    int nextId_ = 1;
    float clock_ = 0.0f;
};

} // namespace jf
