#include "platform/core/TypeRegistry.h"

namespace jf {

const FieldInfo* ComponentType::field(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName)
            return &f;
    return nullptr;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

ComponentType& TypeRegistry::add(std::string name, std::type_index type,
                                 std::function<std::unique_ptr<Component>()> create) {
    auto it = byName_.find(name);
    if (it != byName_.end())
        return *it->second;
    auto entry = std::make_unique<ComponentType>();
    entry->name = name;
    entry->type = type;
    entry->create = std::move(create);
    ComponentType& ref = *entry;
    byName_.emplace(std::move(name), std::move(entry));
    byType_[type] = &ref;
    return ref;
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [n, t] : byName_)
        out.push_back(n);
    return out;
}

} // namespace jf
