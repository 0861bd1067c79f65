/*
 * Turns raw file events into settled batches of content changes. Each update() advances the clock,
 * stamps the .json files the watcher reports, and takes out those that have been quiet long
 * enough. For such a batch it first drops the cached templates and then calls the listeners.
 */
#include "platform/content/ContentWatch.h"

#include "platform/content/Resources.h"
#include "platform/core/Log.h"

namespace jf {

ContentWatch::ContentWatch(Engine& engine) : engine_(engine) {}

// Ids only count up, so the id of a removed listener is never given to another.
int ContentWatch::addListener(Listener listener) {
    listeners_[nextId_] = std::move(listener);
    return nextId_++;
}

void ContentWatch::removeListener(int id) {
    listeners_.erase(id);
}

void ContentWatch::update(float dt) {
    clock_ += dt;
    if (!watcher_)
        return;
    constexpr std::string_view EXTENSION = ".json";
    for (const std::string& file : watcher_->poll()) {
        // Editors' swap and backup files end in something else and are never content.
        if (file.size() <= EXTENSION.size() ||
            file.compare(file.size() - EXTENSION.size(), EXTENSION.size(), EXTENSION))
            continue;
        // A new event overwrites the stamp and restarts the wait: with events at 1.0 and 1.1 the
        // file settles at 1.3, not 1.2.
        pending_[file.substr(0, file.size() - EXTENSION.size())] = clock_;
    }
    ContentChange change;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (clock_ - it->second < DEBOUNCE_SECONDS) {
            ++it;
            continue;
        }
        change.changed.push_back(it->first);
        it = pending_.erase(it);
    }
    if (change.changed.empty())
        return;
    // Must come before the listeners run, so that one that loads a template again doesn't get the
    // stale cached copy.
    change.dropped = engine_.service<Resources>().invalidate(change.changed);
    for (const std::string& path : change.changed) {
        Log::info("Content changed: " + path);
        if (path.rfind("Scenes/", 0) == 0)
            Log::warning("Scene " + path + " changed; restart the game to see the change");
    }
    // A listener may add or remove listeners.
    auto listeners = listeners_;
    // Walks the copy but asks the live map: a listener removed earlier in this batch is skipped,
    // one added now waits for the next.
    for (auto& [id, listener] : listeners)
        if (listeners_.count(id)) {
            try {
                listener(change);
            } catch (const std::exception& e) {
                Log::error(std::string("Reacting to the content change failed: ") + e.what());
            }
        }
}

} // namespace jf
