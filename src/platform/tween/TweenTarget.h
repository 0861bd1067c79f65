#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <memory>
#include <type_traits>

namespace jf {

// What a tween animates: an identity (used by kill-by-target) plus, where known, a way to tell that the
// thing is gone. A tween whose target has died is dropped before it touches it (safe mode).
//   TweenTarget(component) / TweenTarget(gameObject): identity and life of that engine object.
//   TweenTarget(transform): identity of the transform, life of its game object.
//   TweenTarget(sharedResource): identity of the resource, alive while any shared_ptr holds it.
//   TweenTarget(&material, rendererComponent): identity of the material, life of its owner.
//   TweenTarget::key(p): identity only; never reads as dead.
class TweenTarget {
public:
    TweenTarget() = default;
    TweenTarget(const Object& object) : key_(&object), life_(object.life()) {}
    TweenTarget(const Object* object) {
        if (object) {
            key_ = object;
            life_ = object->life();
        }
    }
    TweenTarget(const Transform& transform) : key_(&transform), life_(transform.gameObject().life()) {}
    template <class T> TweenTarget(const Ref<T>& ref) : TweenTarget(static_cast<const Object*>(ref.get())) {}
    // An engine object held by shared_ptr (a material) has the same identity as when passed by reference.
    template <class T> TweenTarget(const std::shared_ptr<T>& resource) {
        if (!resource)
            return;
        if constexpr (std::is_base_of_v<Object, T>) {
            key_ = static_cast<const Object*>(resource.get());
            life_ = resource->life();
        } else {
            key_ = resource.get();
            resource_ = std::static_pointer_cast<const void>(std::shared_ptr<const T>(resource));
        }
    }
    TweenTarget(const void* key, const Object& owner) : key_(key), life_(owner.life()) {}

    static TweenTarget key(const void* identity) {
        TweenTarget t;
        t.key_ = identity;
        return t;
    }

    // The identity compared by kill-by-target; none for an unset target.
    const void* identity() const { return key_; }
    bool isSet() const { return key_ != nullptr; }
    // False once the object or resource behind the target is gone; an unset target is always alive.
    bool alive() const {
        if (life_)
            return life_->object != nullptr;
        if (resourceSet_())
            return !resource_.expired();
        return true;
    }

private:
    bool resourceSet_() const {
        std::weak_ptr<const void> empty;
        return resource_.owner_before(empty) || empty.owner_before(resource_);
    }

    const void* key_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
    std::weak_ptr<const void> resource_;
};

} // namespace jf
