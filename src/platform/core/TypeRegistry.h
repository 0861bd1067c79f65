#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace jf {

class Component;
class Routine;
struct FieldContext; // the template loader's view while setting fields (content module)

// One editor field of a component type: set from JSON by the template loader, read for tools.
struct FieldInfo {
    std::string name;
    std::string kind; // "float", "Vec3", "Ref<Transform>", "list<Color>", ... for messages and tools
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> set;
    std::function<nlohmann::json(const Component&)> get;
};

// The integer ids of a registered type and of its registered bases, base-first: ids[depth - 1] is the
// type's own. A type is a `base` when its chain holds base's id at base's depth, so a component lookup
// compares one integer instead of walking the class hierarchy.
struct TypeLineage {
    static constexpr int MAX_DEPTH = 8;
    std::array<std::uint32_t, MAX_DEPTH> ids{};
    int depth = 0;

    std::uint32_t id() const { return ids[static_cast<size_t>(depth - 1)]; }
    bool isA(const TypeLineage& base) const {
        return base.depth <= depth && ids[static_cast<size_t>(base.depth - 1)] == base.id();
    }
};

// What the engine knows of a component type: its name, how to make one, its registered base, its editor
// fields and the operations and waiting routines that can be called by name. A base-only type (an
// abstract Collider, Graphic, ...) cannot be made and is not found by name: templates never name it,
// lookups and derived types use it.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create; // empty for a base-only type
    bool baseOnly = false;
    const ComponentType* base = nullptr;
    TypeLineage lineage;
    // Whether a component is of this type or derives from it, by the compiler's type information.
    bool (*isInstance)(const Component&) = nullptr;
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Component&)>, std::less<>> methods;
    std::map<std::string, std::function<Routine(Component&, float)>, std::less<>> routines;

    std::uint32_t id() const { return lineage.id(); }
    bool isA(const ComponentType& other) const { return lineage.isA(other.lineage); }
    const FieldInfo* field(std::string_view fieldName) const;
};

// The registered entry of T, filled when T is registered (ComponentRegistry's registerType); none for a
// type that is not registered.
template <class T> struct RegisteredType { static inline const ComponentType* entry = nullptr; };

class TypeRegistry {
public:
    static TypeRegistry& global();

    // Adds a fully described type, gives it the next id and places it below its base. A name or a C++
    // type registered before, a base that is not registered, or a chain deeper than MAX_DEPTH throws
    // std::logic_error and leaves the registry unchanged.
    const ComponentType& add(ComponentType type);
    // A type that templates can name; base-only types are not found.
    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    // Names of the types that templates can name, sorted.
    std::vector<std::string> names() const;
    // Every registered type in registration order, base-only types included.
    std::vector<const ComponentType*> all() const;

    // Checks, for the first component of each type (and again after more types are registered), that
    // `type` lists every registered type `c` derives from, so that lookups by id find what a cast would.
    // A missing inherits<Base>() throws std::logic_error naming the base.
    void checkBases(const ComponentType& type, const Component& c) const;

private:
    std::vector<std::unique_ptr<ComponentType>> types_; // by id
    mutable std::vector<size_t> checkedAt_;             // by id: how many types there were at the last check
    std::map<std::string, const ComponentType*, std::less<>> byName_;
    std::map<std::type_index, const ComponentType*> byType_;
};

} // namespace jf
