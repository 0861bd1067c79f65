#pragma once

#include "platform/content/FieldCodec.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace jf {

// Describes a component type once, next to its class. The class declares
//   static void describe(ComponentBuilder<Spinner>& b);
// and defines it beside its other members:
//   void Spinner::describe(ComponentBuilder<Spinner>& b) {
//       b.name("Spinner").field("speed", &Spinner::speed).method("open", &Spinner::open);
//   }
// Defaults stay in the member initialisers. A derived type names its registered base right after its
// name with inherits<Base>(), which places it below the base for component lookups and copies the base's
// fields, operations and routines. A mistake (a field, operation or routine given twice, also one the
// base already has; a base given late, twice or unregistered) throws std::logic_error naming the type.
template <class T> class ComponentBuilder {
public:
    ComponentBuilder() {
        static_assert(std::is_base_of_v<Component, T>);
        type_.type = typeid(T);
        type_.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        if constexpr (!std::is_abstract_v<T>)
            type_.create = [] { return std::make_unique<T>(); };
    }

    // The name templates use: {"type": "Spinner"}.
    ComponentBuilder& name(std::string typeName) {
        setName(std::move(typeName), false);
        return *this;
    }
    // A base that templates never place (an abstract Collider): it gives derived types its fields and
    // lets lookups find every derived component through it.
    ComponentBuilder& baseName(std::string typeName) {
        setName(std::move(typeName), true);
        return *this;
    }

    template <class Base> ComponentBuilder& inherits() {
        static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>);
        if (type_.base)
            fail("inherits from one registered base only");
        if (described_)
            fail("names its base after its own fields; call inherits<Base>() first");
        const ComponentType* base = RegisteredType<Base>::entry;
        if (!base)
            fail(std::string("derives from a type that is not registered yet (") + typeid(Base).name() +
                 "); register the base first");
        type_.base = base;
        type_.fields = base->fields;
        type_.methods = base->methods;
        type_.routines = base->routines;
        return *this;
    }

    template <class M, class C> ComponentBuilder& field(const std::string& fieldName, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = fieldName;
        f.kind = FieldCodec<M>::kind();
        f.set = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            FieldCodec<M>::read(j, static_cast<T&>(c).*member, ctx);
        };
        f.get = [member](const Component& c) { return FieldCodec<M>::write(static_cast<const T&>(c).*member); };
        return field(std::move(f));
    }
    // A field with its own reading and writing (a derived value set through a setter).
    ComponentBuilder& field(FieldInfo f) {
        if (type_.field(f.name))
            fail(declaredTwice("field", f.name, type_.base && type_.base->field(f.name)));
        described_ = true;
        type_.fields.push_back(std::move(f));
        lastField_ = type_.fields.size() - 1;
        return *this;
    }

    // The range of the field just declared: every number it is given (each one of a Vec3 or a list)
    // must lie in [min, max], or the template load fails naming the file and path. For obvious faults
    // (a field of view of 0, a negative radius), declared beside the field:
    //   b.field("fieldOfView", &Camera::fieldOfView).range(1, 179);
    ComponentBuilder& range(double min, double max) {
        if (lastField_ == NO_FIELD)
            fail("gives a range before declaring a field of its own");
        FieldInfo& f = type_.fields[lastField_];
        static const char* const NUMERIC[] = {"float",       "int",       "Vec2",       "Vec3",
                                              "list<float>", "list<int>", "list<Vec2>", "list<Vec3>"};
        bool numeric = false;
        for (const char* k : NUMERIC)
            numeric = numeric || f.kind == k;
        if (!numeric)
            fail("gives a range to field '" + f.name + "' of kind " + f.kind + "; ranges are for numbers");
        if (!(min <= max))
            fail("gives field '" + f.name + "' an empty range");
        f.set = [inner = std::move(f.set), min, max](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            detail::checkRange(j, min, max, ctx);
            inner(c, j, ctx);
        };
        lastField_ = NO_FIELD;
        return *this;
    }

    // An operation that can be called by name (delayed invocation, button bindings, console).
    template <class C> ComponentBuilder& method(const std::string& methodName, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        lastField_ = NO_FIELD;
        if (type_.methods.count(methodName))
            fail(declaredTwice("operation", methodName, type_.base && type_.base->methods.count(methodName)));
        described_ = true;
        type_.methods[methodName] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }

    // A waiting routine that can be started by name with one float argument.
    template <class C> ComponentBuilder& routine(const std::string& routineName, Routine (C::*fn)(float)) {
        static_assert(std::is_base_of_v<C, T>);
        lastField_ = NO_FIELD;
        if (type_.routines.count(routineName))
            fail(declaredTwice("routine", routineName, type_.base && type_.base->routines.count(routineName)));
        described_ = true;
        type_.routines[routineName] = [fn](Component& c, float arg) { return (static_cast<T&>(c).*fn)(arg); };
        return *this;
    }

    // The finished description, for TypeRegistry::add.
    ComponentType build() && {
        if (type_.name.empty())
            fail("was described without a name; call name(\"...\") in its describe function");
        return std::move(type_);
    }

private:
    void setName(std::string typeName, bool baseOnly) {
        if (!type_.name.empty())
            fail("is given a second name '" + typeName + "'");
        if (typeName.empty())
            fail("is given an empty name");
        type_.name = std::move(typeName);
        type_.baseOnly = baseOnly;
        if (baseOnly)
            type_.create = nullptr;
    }

    std::string declaredTwice(const char* what, const std::string& name, bool inBase) const {
        if (inBase)
            return "redeclares " + std::string(what) + " '" + name + "' of its base '" + type_.base->name + "'";
        return "declares " + std::string(what) + " '" + name + "' twice";
    }

    [[noreturn]] void fail(const std::string& what) const {
        std::string who = type_.name.empty() ? std::string(typeid(T).name()) : type_.name;
        throw std::logic_error("component type '" + who + "' " + what);
    }

    static constexpr size_t NO_FIELD = static_cast<size_t>(-1);

    ComponentType type_;
    bool described_ = false;      // a field, operation or routine was given: too late for inherits
    size_t lastField_ = NO_FIELD; // the field a following range() applies to
};

// Registers T as its describe function tells (by default T::describe) and fills T's lookup slot.
// Registration runs once per process: a second registration of the name or of T throws.
template <class T> const ComponentType& registerType(const std::function<void(ComponentBuilder<T>&)>& describe) {
    ComponentBuilder<T> builder;
    describe(builder);
    const ComponentType& entry = TypeRegistry::global().add(std::move(builder).build());
    RegisteredType<T>::entry = &entry;
    return entry;
}

template <class T> const ComponentType& registerType() {
    return registerType<T>([](ComponentBuilder<T>& b) { T::describe(b); });
}

// The registration list of a module, bases before the types derived from them.
template <class... Ts> void registerTypes() {
    (registerType<Ts>(), ...);
}

} // namespace jf
