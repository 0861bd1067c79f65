#pragma once

#include "platform/core/Engine.h"

#include <cstdint>

namespace jf {

// Tells whether the hierarchy of the running engine changed since the last call (objects or components
// added, removed or moved; see Engine::structureVersion), for caches of lookups. The first call reports
// a change.
class HierarchyWatch {
public:
    bool changed() {
        const std::uint64_t v = Engine::current().structureVersion();
        if (primed_ && v == seen_)
            return false;
        primed_ = true;
        seen_ = v;
        return true;
    }

private:
    std::uint64_t seen_ = 0;
    bool primed_ = false;
};

enum class Search {
    Object,  // the owner's own object (getComponent)
    Parents, // the owner's object, then its ancestors (getComponentInParent)
};

// Another component that a component needs every step, looked up again only after the hierarchy
// changed, so that it always equals a fresh lookup:
//   CachedComponent<RigidBody, Search::Parents> body_;  ...  RigidBody* rb = body_.get(*this);
// Lookups do not depend on activity, so enabling or disabling objects needs no refresh.
template <class T, Search S = Search::Object> class CachedComponent {
public:
    T* get(const Component& owner) {
        if (watch_.changed())
            value_ = S == Search::Object ? owner.getComponent<T>() : owner.getComponentInParent<T>();
        return value_;
    }

private:
    HierarchyWatch watch_;
    T* value_ = nullptr;
};

} // namespace jf
