/*
 * Stores component types and indexes them by name and by C++ type. Adding one validates its
 * description, extends its base's lineage with the new id and then files it, so a base must be
 * registered before the types that name it. checkBases compares that declared lineage with what an
 * instance really is. Base-only types are hidden from name lookups yet found by C++ type.
 */
#include "platform/core/TypeRegistry.h"

#include <stdexcept>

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

const ComponentType& TypeRegistry::add(ComponentType type) {
    if (type.name.empty())
        throw std::logic_error(std::string("a component type needs a name (C++ type ") + type.type.name() + ")");
    if (auto it = byName_.find(type.name); it != byName_.end())
        throw std::logic_error("component type name '" + type.name + "' is registered twice");
    if (auto it = byType_.find(type.type); it != byType_.end())
        throw std::logic_error("component type '" + type.name + "' is already registered as '" + it->second->name +
                               "'");
    if (!type.baseOnly && !type.create)
        throw std::logic_error("component type '" + type.name + "' has no way to be made");
    if (type.base) {
        auto it = byType_.find(type.base->type);
        // The pointer itself must match: another description of the same C++ type, held elsewhere,
        // is rejected.
        if (it == byType_.end() || it->second != type.base)
            throw std::logic_error("the base of '" + type.name + "' is not in this registry");
        type.lineage = type.base->lineage;
    } else {
        type.lineage = {};
    }
    if (type.lineage.depth >= TypeLineage::MAX_DEPTH)
        throw std::logic_error("component type '" + type.name + "' has more than " +
                               std::to_string(TypeLineage::MAX_DEPTH - 1) + " registered bases");
    // The id is the index the type will have in types_. A base with ids {4} and a new type filed
    // at 7 give {4, 7} and depth 2.
    type.lineage.ids[static_cast<size_t>(type.lineage.depth)] = static_cast<std::uint32_t>(types_.size());
    ++type.lineage.depth;

    // The checks that reject a type all come before this point, so a rejected one leaves the
    // registry as it was. Holding the entry through a unique_ptr keeps ref and the indexed
    // pointers valid while types_ grows.
    auto entry = std::make_unique<ComponentType>(std::move(type));
    const ComponentType& ref = *entry;
    types_.push_back(std::move(entry));
    byName_.emplace(ref.name, &ref);
    byType_.emplace(ref.type, &ref);
    return ref;
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() || it->second->baseOnly ? nullptr : it->second;
}

const ComponentType* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [n, t] : byName_)
        if (!t->baseOnly)
            out.push_back(n);
    return out;
}

void TypeRegistry::checkBases(const ComponentType& type, const Component& c) const {
    const std::uint32_t id = type.id();
    if (checkedAt_.size() < types_.size())
        checkedAt_.resize(types_.size(), 0);
    // A stored count equal to the current one means nothing was registered since the last full
    // pass: checked at 10 types, the scan is skipped until an eleventh arrives. A throw below
    // leaves the count unstored, so the next call checks again.
    if (checkedAt_[id] == types_.size())
        return;
    for (const auto& other : types_)
        if (other->isInstance && other->isInstance(c) && !type.isA(*other))
            throw std::logic_error("component type '" + type.name + "' derives from registered type '" + other->name +
                                   "' but its describe function does not name that base: call inherits<Base>() with "
                                   "it or with a registered type between them");
    checkedAt_[id] = types_.size();
}

std::vector<const ComponentType*> TypeRegistry::all() const {
    std::vector<const ComponentType*> out;
    out.reserve(types_.size());
    for (const auto& t : types_)
        out.push_back(t.get());
    return out;
}

} // namespace jf
