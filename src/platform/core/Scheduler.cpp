/*
 * Queues delayed calls and waiting routines against a game clock and, on each run, carries out
 * those that are due. Due times are reckoned from now_, which setTime or run sets, so the clock
 * must be current before anything is queued. A run moves its work out of the member lists first,
 * so the code it calls can queue more without disturbing the loops. Owners are held by weak
 * references, and entries whose owner has died are dropped.
 */
#include "platform/core/Scheduler.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>

namespace jf {

void Scheduler::invoke(Component& target, std::string_view method, float delaySeconds) {
    const ComponentType* type = target.type();
    if (!type || type->methods.find(method) == type->methods.end()) {
        Log::error("Trying to invoke " + std::string(method) + " on " + target.typeName() + " of '" +
                   target.gameObject().name() + "': no such operation");
        return;
    }
    Call c;
    c.target = Ref<Component>(&target);
    c.hasTarget = true;
    c.method = std::string(method);
    // A negative delay counts as zero: at now_ 10, delays of 0.5 and -1 give due times 10.5 and
    // 10.
    c.due = now_ + std::max(0.0f, delaySeconds);
    c.seq = seq_++;
    calls_.push_back(std::move(c));
}

void Scheduler::invoke(Component* owner, std::function<void()> fn, float delaySeconds, std::string label) {
    Call c;
    c.target = Ref<Component>(owner);
    // Tells a call queued without an owner, which still runs, from one whose owner has died, which
    // is skipped; target reads as null in both cases.
    c.hasTarget = owner != nullptr;
    c.method = std::move(label);
    c.fn = std::move(fn);
    c.due = now_ + std::max(0.0f, delaySeconds);
    c.seq = seq_++;
    calls_.push_back(std::move(c));
}

void Scheduler::cancel(const Component& target, std::string_view method) {
    // Calls that carry code are left alone; an empty method name matches each named call of this
    // target.
    std::erase_if(calls_, [&](const Call& c) {
        return !c.fn && c.target.get() == &target && (method.empty() || c.method == method);
    });
}

bool Scheduler::isInvoking(const Component& target, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.fn && c.target.get() == &target && (method.empty() || c.method == method);
    });
}

void Scheduler::startRoutine(Component& owner, std::string_view name, float argument) {
    const ComponentType* type = owner.type();
    auto it = type ? type->routines.find(name) : decltype(type->routines.end()){};
    if (!type || it == type->routines.end()) {
        Log::error("Trying to start routine " + std::string(name) + " on " + owner.typeName() + " of '" +
                   owner.gameObject().name() + "': no such routine");
        return;
    }
    startRoutine(owner, it->second(owner, argument));
}

void Scheduler::startRoutine(Component& owner, Routine routine) {
    RoutineEntry e;
    e.owner = Ref<Component>(&owner);
    e.routine = std::move(routine);
    // A routine runs at once up to its first wait, like a plain call.
    safeCall(owner, "routine", [&] { e.routine.resume(); });
    if (!e.routine.done()) {
        scheduleAfterResume(e);
        routines_.push_back(std::move(e));
    }
}

void Scheduler::stopRoutines(const Component& owner) {
    std::erase_if(routines_, [&](const RoutineEntry& e) { return e.owner.get() == &owner; });
}

void Scheduler::scheduleAfterResume(RoutineEntry& e) {
    e.nextFrame = true;
    // WaitForNextFrame leaves waitSeconds at 0, so resumeAt equals now_ and the next run resumes
    // the routine; a 2-second wait begun at 10 gives 12.
    e.resumeAt = now_ + e.routine.waitSeconds();
}

void Scheduler::run(double now) {
    now_ = now;
    // Calls due now, in due order; calls scheduled while running wait for the next frame.
    std::vector<Call> due;
    for (auto it = calls_.begin(); it != calls_.end();) {
        // The tiny margin absorbs rounding, so a call due at 10.5 still runs when the clock reads
        // a hair under it.
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (Call& c : due) {
        Component* target = c.target.get();
        if (c.hasTarget && !target)
            continue; // its object was destroyed
        if (c.fn) {
            if (target)
                safeCall(*target, c.method.empty() ? "delayed call" : c.method, c.fn);
            else
                c.fn();
            continue;
        }
        // A named call is queued only after its type and method were found, so type is used here
        // without a null test.
        const ComponentType* type = target->type();
        auto m = type->methods.find(c.method);
        if (m != type->methods.end())
            safeCall(*target, c.method, [&] { m->second(*target); });
    }

    // Routines started by a resumed one land in the emptied routines_ and wait for the next run.
    std::vector<RoutineEntry> running = std::move(routines_);
    routines_.clear();
    for (RoutineEntry& e : running) {
        Component* owner = e.owner.get();
        // A routine whose owner is inactive at this point is dropped, not paused, even if its wait
        // is not over.
        if (!owner || !owner->gameObject().activeInHierarchy())
            continue;
        if (e.resumeAt > now + 1e-9) {
            routines_.push_back(std::move(e));
            continue;
        }
        safeCall(*owner, "routine", [&] { e.routine.resume(); });
        if (!e.routine.done()) {
            scheduleAfterResume(e);
            routines_.push_back(std::move(e));
        }
    }
}

void Scheduler::clear() {
    calls_.clear();
    routines_.clear();
}

} // namespace jf
