/*
 * Keeps one entry per component type name and answers lookups by name or C++ type. Insert makes or
 * empties an entry, which the builder returned by Add then fills; Create runs its factory. Entries
 * link to their base entry, so the field, method and type queries walk that chain upwards. The
 * name map owns the entries, while the type map only points at them.
 */
#include "engine/object/TypeRegistry.h"

#include "engine/loop/Log.h"

namespace engine {

void detail::LogMethodArgument(std::string_view method, std::string_view problem, std::string_view argument) {
    if (argument.empty()) Log::Warning("method \"", method, "\" ", problem);
    else Log::Warning("method \"", method, "\": the argument \"", argument, "\" ", problem);
}

std::vector<FieldInfo> TypeInfo::AllFields() const {
    std::vector<FieldInfo> all = base ? base->AllFields() : std::vector<FieldInfo>{};
    for (const FieldInfo& field : fields) {
        // An overridden field moves to the derived type's place: base keys a, b and own keys a, c
        // give b, a, c.
        std::erase_if(all, [&](const FieldInfo& f) { return f.key == field.key; });
        all.push_back(field);
    }
    return all;
}

const FieldInfo* TypeInfo::FindField(std::string_view key) const {
    // Searches from the derived type upwards, so an own field hides a base one. The pointer
    // reaches into the entry's vector, so registering the type again invalidates it.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& field : t->fields)
            if (field.key == key) return &field;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == method) return &m;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

TypeInfo& TypeRegistry::Insert(std::string name, std::type_index type) {
    auto it = byName.find(name);
    if (it != byName.end()) {
        assert(it->second->cppType == type && "two types registered under one name");
        // Rebuilt in place, so pointers held by components and calls stay valid.
        TypeInfo& info = *it->second;
        info.fields.clear();
        info.methods.clear();
        info.base = nullptr;
        info.factory = nullptr;
        return info;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = type;
    TypeInfo& ref = *info;
    // The map holds a pointer to the entry, so ref stays valid through this move and later
    // insertions.
    byName.emplace(std::move(name), std::move(info));
    byType[type] = &ref;
    return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) const {
    const TypeInfo* info = Find(name);
    if (!info) {
        Log::Error("Unknown component type: ", name);
        return nullptr;
    }
    // Add leaves the factory empty for types that are abstract or lack a default constructor.
    if (!info->factory) {
        Log::Error("Component type ", name, " cannot be made on its own");
        return nullptr;
    }
    return info->factory();
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted whatever the registration order.
    for (auto& [name, info] : byName) names.push_back(name);
    return names;
}

TypeRegistry& TypeRegistry::Current() {
    static TypeRegistry registry;
    return registry;
}

} // namespace engine
