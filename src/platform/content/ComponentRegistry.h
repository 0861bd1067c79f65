#pragma once

#include "platform/content/FieldCodec.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

#include <memory>
#include <string>
#include <type_traits>

namespace jf {

// Describes a component type once, next to its class:
//   registerComponent<Spinner>("Spinner").field("speed", &Spinner::speed).method("open", &Spinner::open);
// Defaults stay in the member initialisers. A derived type lists its base first with inherits<Base>(),
// which copies the base's fields, operations and routines.
template <class T> class ComponentBuilder {
public:
    explicit ComponentBuilder(ComponentType& type) : type_(type) {}

    template <class Base> ComponentBuilder& inherits() {
        static_assert(std::is_base_of_v<Base, T>);
        const ComponentType* base = TypeRegistry::global().find(typeid(Base));
        if (!base)
            throw std::logic_error("register the base type before " + type_.name);
        for (const FieldInfo& f : base->fields)
            if (!type_.field(f.name))
                type_.fields.push_back(f);
        for (auto& [n, m] : base->methods)
            type_.methods.emplace(n, m);
        for (auto& [n, r] : base->routines)
            type_.routines.emplace(n, r);
        return *this;
    }

    template <class M, class C> ComponentBuilder& field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        if (type_.field(name))
            return *this;
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<M>::kind();
        f.set = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            FieldCodec<M>::read(j, static_cast<T&>(c).*member, ctx);
        };
        f.get = [member](const Component& c) { return FieldCodec<M>::write(static_cast<const T&>(c).*member); };
        type_.fields.push_back(std::move(f));
        return *this;
    }

    // An operation that can be called by name (delayed invocation, button bindings, console).
    template <class C> ComponentBuilder& method(const std::string& name, void (C::*fn)()) {
        type_.methods[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }

    // A waiting routine that can be started by name with one float argument.
    template <class C> ComponentBuilder& routine(const std::string& name, Routine (C::*fn)(float)) {
        type_.routines[name] = [fn](Component& c, float arg) { return (static_cast<T&>(c).*fn)(arg); };
        return *this;
    }

private:
    ComponentType& type_;
};

template <class T> ComponentBuilder<T> registerComponent(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType& type = TypeRegistry::global().add(name, typeid(T), [] { return std::make_unique<T>(); });
    return ComponentBuilder<T>(type);
}

} // namespace jf
