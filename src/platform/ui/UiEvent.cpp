/*
 * Runs the template-bound calls of an event list. For each binding, call gets the target object,
 * picks a component on it and runs the method registered for that component's type, or logs an
 * error if one of these is not found. guarded catches what a listener throws, so one failure does
 * not stop the rest.
 */
#include "platform/ui/UiEvent.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

#include <exception>

namespace jf {

namespace {

Component* findTarget(const GameObject& target, const UiBinding& b) {
    // A match on the type name is returned without looking at its methods; call checks those
    // afterwards.
    for (const auto& c : target.components())
        if (c->typeName() == b.component)
            return c.get();
    // A subclass registered under its own name offers the base's operations too.
    for (const auto& c : target.components())
        if (const ComponentType* t = c->type(); t && t->methods.count(b.method))
            return c.get();
    return nullptr;
}

} // namespace

bool UiEventBase::call(const UiBinding& b) {
    GameObject* target = b.target.get();
    if (!target) {
        Log::error("UI binding " + b.component + "." + b.method + ": the object \"" + b.targetPath + "\" is gone");
        return false;
    }
    Component* c = findTarget(*target, b);
    const ComponentType* type = c ? c->type() : nullptr;
    if (type) {
        if (auto m = type->methods.find(b.method); m != type->methods.end()) {
            // An exception from the method passes through to the caller; invokeBindings wraps the
            // call in guarded for that reason.
            m->second(*c);
            return true;
        }
    }
    Log::error("UI binding: '" + target->name() + "' has no " + b.component + " offering '" + b.method + "'");
    return false;
}

void UiEventBase::invokeBindings() const {
    // Works on a copy, because a bound method may add or clear bindings of this same event, which
    // would invalidate the loop's iterators.
    std::vector<UiBinding> snapshot = bindings_;
    for (const UiBinding& b : snapshot)
        guarded([&] { call(b); });
}

void UiEventBase::guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error(std::string("A UI listener failed: ") + e.what());
    } catch (...) {
        Log::error("A UI listener failed");
    }
}

} // namespace jf
