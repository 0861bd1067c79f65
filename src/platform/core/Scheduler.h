#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace jf {

class Component;

// Delayed calls by name and waiting routines. Runs on the main thread once per frame, after the
// frame's updates and tweens; everything belonging to a destroyed object is dropped unrun.
class Scheduler {
public:
    void invoke(Component& target, std::string_view method, float delaySeconds);
    // A delayed call of code rather than of a named operation (used by the engine for delayed destroy).
    void invoke(Component* owner, std::function<void()> fn, float delaySeconds, std::string label = {});
    void cancel(const Component& target, std::string_view method);
    bool isInvoking(const Component& target, std::string_view method) const;

    void startRoutine(Component& owner, std::string_view name, float argument);
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);

    // Runs everything due at game time `now`.
    void run(double now);
    void clear();
    size_t pendingCount() const { return calls_.size() + routines_.size(); }

    void setTime(double now) { now_ = now; }

private:
    struct Call {
        Ref<Component> target;
        bool hasTarget = false;
        std::string method;
        std::function<void()> fn;
        double due = 0.0;
        unsigned long long seq = 0;
    };
    struct RoutineEntry {
        Ref<Component> owner;
        Routine routine;
        double resumeAt = 0.0;
        bool nextFrame = false;
    };
    void scheduleAfterResume(RoutineEntry& e);

    std::vector<Call> calls_;
    std::vector<RoutineEntry> routines_;
    double now_ = 0.0;
    unsigned long long seq_ = 0;
};

} // namespace jf
