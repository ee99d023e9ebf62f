#pragma once
// The type registry: per type name, its factory, its fields (FieldTable.h) and its
// methods callable by name (delayed calls, animation events, button bindings). A
// class registers itself beside its definition in one short table:
//
//   void Archer::Register(engine::TypeRegistry& registry) {
//       registry.Add<Archer>("Archer").Base<Unit>()
//           .Field("range", &Archer::range, "how far it shoots, world units")
//           .Method("Fire", &Archer::Fire);
//   }
//
// and each folder has one function that calls every Register of its types, so
// every type is greppable and nothing depends on static initialisation order.
#include <cassert>
#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldTable.h"

namespace engine {

struct MethodInfo {
    std::string name;
    /// Calls the method; one that takes an argument logs that it needs one instead.
    std::function<void(Component&)> call;
    /// Set for a method that takes one argument (a button bound with a value): the
    /// argument as text, converted to the method's parameter type. Null otherwise.
    std::function<void(Component&, std::string_view)> callWithArgument;
};

namespace detail {
/// The warning of a method called without the argument it needs, or with one it cannot read.
void LogMethodArgument(std::string_view method, std::string_view problem, std::string_view argument);
} // namespace detail

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> factory;
    const TypeInfo* base = nullptr;
    std::vector<FieldInfo> fields;   ///< this type's own; base fields come first in AllFields
    std::vector<MethodInfo> methods; ///< this type's own

    /// Base fields first, then this type's; a derived field of the same key wins.
    std::vector<FieldInfo> AllFields() const;
    const FieldInfo* FindField(std::string_view key) const;
    const MethodInfo* FindMethod(std::string_view method) const;
    bool IsA(const TypeInfo& other) const;
};

class TypeRegistry;

template <typename T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry(registry), info(info) {}

    /// The registered base type (its fields and methods are inherited).
    template <typename B> TypeBuilder& Base();

    template <typename Owner, typename V>
    TypeBuilder& Field(std::string key, V Owner::*member, std::string help = "") {
        FieldTable<T> table;
        table.Field(std::move(key), member, std::move(help));
        info.fields.push_back(std::move(table.fields.front()));
        return *this;
    }

    /// A parameterless method of T (or of a base of T) callable by name.
    template <typename Owner>
    TypeBuilder& Method(std::string name, void (Owner::*method)()) {
        static_assert(std::is_base_of_v<Owner, T>);
        info.methods.push_back(MethodInfo{std::move(name), [method](Component& c) {
            (static_cast<T&>(c).*method)();
        }, {}});
        return *this;
    }

    /// A method of T taking one whole number, bound with its value as text ("2").
    template <typename Owner>
    TypeBuilder& Method(std::string name, void (Owner::*method)(int32_t)) {
        static_assert(std::is_base_of_v<Owner, T>);
        MethodInfo m{name, NeedsArgument(name), {}};
        m.callWithArgument = [method, name](Component& c, std::string_view text) {
            int32_t value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size()) {
                detail::LogMethodArgument(name, "is not a whole number", text);
                return;
            }
            (static_cast<T&>(c).*method)(value);
        };
        info.methods.push_back(std::move(m));
        return *this;
    }

    /// A method of T taking one text, bound with it.
    template <typename Owner>
    TypeBuilder& Method(std::string name, void (Owner::*method)(const std::string&)) {
        static_assert(std::is_base_of_v<Owner, T>);
        MethodInfo m{name, NeedsArgument(name), {}};
        m.callWithArgument = [method](Component& c, std::string_view text) {
            (static_cast<T&>(c).*method)(std::string(text));
        };
        info.methods.push_back(std::move(m));
        return *this;
    }

private:
    static std::function<void(Component&)> NeedsArgument(const std::string& name) {
        return [name](Component&) { detail::LogMethodArgument(name, "needs an argument", ""); };
    }

    TypeRegistry& registry;
    TypeInfo& info;
};

class TypeRegistry {
public:
    /// Registers T under `name`. Registering the same type under the same name again
    /// rebuilds its entry (tests register in every fixture); another type under a
    /// taken name is a programmer error.
    template <typename T> TypeBuilder<T> Add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "registered types are components");
        TypeInfo& info = Insert(std::move(name), typeid(T));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.factory = [] { return std::unique_ptr<Component>(new T()); };
        return TypeBuilder<T>(*this, info);
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    /// Null (logged) for an unknown or abstract type.
    std::unique_ptr<Component> Create(std::string_view name) const;
    std::vector<std::string> Names() const;

    /// The process's registry (the engine's); every Add goes here.
    static TypeRegistry& Current();

private:
    TypeInfo& Insert(std::string name, std::type_index type);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byType;
};

template <typename T>
template <typename B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    info.base = registry.Find(typeid(B));
    assert(info.base && "register the base type first");
    return *this;
}

} // namespace engine
