#pragma once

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

// What the engine knows of a component type: its name, how to make one, its editor fields and the
// operations and waiting routines that can be called by name.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Component&)>, std::less<>> methods;
    std::map<std::string, std::function<Routine(Component&, float)>, std::less<>> routines;

    const FieldInfo* field(std::string_view fieldName) const;
};

class TypeRegistry {
public:
    static TypeRegistry& global();

    // Adds a type, or returns the existing entry of that name (registration may run more than once).
    ComponentType& add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create);
    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
};

} // namespace jf
