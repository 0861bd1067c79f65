#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace jf {

// A call bound in a template: the operation `method`, registered for the component type
// `component`, of the object `target` (a path inside the same template). JSON:
//   { "target": "", "component": "UIManager", "method": "handleAdvanceLevelClick" }
struct UiBinding {
    Ref<GameObject> target;
    std::string targetPath; // as written in the template, for messages
    std::string component;
    std::string method;
};

// The part of an event list that does not depend on the listener arguments: the template-bound
// calls. They are kept apart from listeners added at run time, so removing every run-time listener
// leaves them in place.
class UiEventBase {
public:
    const std::vector<UiBinding>& bindings() const { return bindings_; }
    void addBinding(UiBinding binding) { bindings_.push_back(std::move(binding)); }
    void clearBindings() { bindings_.clear(); }

    // Runs one binding now: finds on the target the component of that type (or, failing that, the first
    // component whose type registers the method) and calls the method. False, with an error in the
    // log, when the target is gone or offers no such operation.
    static bool call(const UiBinding& binding);

protected:
    void invokeBindings() const;
    // Runs `fn`; an exception from a listener is logged as an error and the remaining listeners still run.
    static void guarded(const std::function<void()>& fn);

private:
    std::vector<UiBinding> bindings_;
};

// An event list such as a button's onClick: template-bound calls first (in template order), then the
// listeners added at run time (in the order added). Safe to change from inside a listener: an invoke
// runs the listeners that were present when it began.
template <class... Args> class UiEvent : public UiEventBase {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for removeListener.
    int addListener(Listener listener) {
        int id = nextId_++;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    void removeListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    // Removes every listener added at run time; template-bound calls stay.
    void removeAllListeners() { listeners_.clear(); }
    // Run-time listeners only.
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void invoke(Args... args) const {
        invokeBindings();
        std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot)
            guarded([&] { e.fn(args...); });
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

} // namespace jf
