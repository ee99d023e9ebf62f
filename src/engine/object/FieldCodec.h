#pragma once
// JSON conversion of one field value, shared by the template loader, the record
// reader and writer and any debug view. Read answers false, leaving the value
// untouched, when the JSON has the wrong type; the caller logs and keeps the default.
//
// Supported: bool, integers, floats, std::string, Vec2/Vec3 ([x, y(, z)] or
// {"x","y"(,"z")}), Color ("#RRGGBB(AA)", [r, g, b(, a)] or {"r","g","b"(,"a")}),
// enumerations with EnumNames (by name or by number), std::vector of any of these
// (a wrong element fails the whole list), nested records (a type with a static
// Describe(FieldTable<T>&)), references to objects of the same tree (ObjectRef,
// by name path) and to resources (ResourceRef, by resource path).
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/content/Json.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine {

class GameObject;
class Component;

/// What a read may need beyond the value: where it came from (for log lines) and,
/// in the second pass over a finished tree, the objects that references name.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// "Units/Archer: Archer.range" style text naming the place being read.
    virtual std::string Where() const { return "record"; }
    /// The object at a name path relative to the tree's root; null when absent or
    /// when there is no tree (records).
    virtual GameObject* FindObject(std::string_view /*path*/) const { return nullptr; }
};

/// Names of an enumeration's values, in declaration order with their numbers.
/// Specialise `EnumNames<E>` with `static constexpr std::pair<E, const char*> VALUES[]`.
template <typename E> struct EnumNames;

template <typename E, typename = void> struct HasEnumNames : std::false_type {};
template <typename E> struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::VALUES)>> : std::true_type {};

/// The name of an enumeration value; "" when it has none.
template <typename E> std::string_view EnumName(E value) {
    for (auto& [v, n] : EnumNames<E>::VALUES)
        if (v == value) return n;
    return "";
}
/// The value of a name; false when no value has it.
template <typename E> bool EnumFromName(std::string_view name, E& out) {
    for (auto& [v, n] : EnumNames<E>::VALUES)
        if (name == n) { out = v; return true; }
    return false;
}

/// A reference to an object of the same tree, written as its name path.
template <typename T = GameObject>
struct ObjectRef {
    Handle<T> target;
    T* Get() const { return target.Get(); }
    T* operator->() const { return target.Get(); }
    explicit operator bool() const { return static_cast<bool>(target); }
    std::string path; ///< as read, kept for writing back
};

/// A resource named by its resource path ("Units/Archer"); resolved by its user.
struct ResourceRef {
    std::string path;
    bool Empty() const { return path.empty(); }
    bool operator==(const ResourceRef&) const = default;
};

template <typename T> class FieldTable;

template <typename T, typename = void> struct IsRecord : std::false_type {};
template <typename T>
struct IsRecord<T, std::void_t<decltype(T::Describe(std::declval<FieldTable<T>&>()))>> : std::true_type {};

template <typename T, typename = void> struct FieldCodec;

template <> struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& out, FieldContext&) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v) { return v; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& out, FieldContext&) {
        // Parsed text gives non-negative integers as unsigned, JSON built in code as
        // signed: both are accepted when the value fits.
        if (j.is_number_unsigned()) {
            const auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(v);
            return true;
        }
        if (j.is_number_integer()) {
            const auto v = j.get<int64_t>();
            if constexpr (std::is_signed_v<T>) {
                if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                    v > static_cast<int64_t>(std::numeric_limits<T>::max()))
                    return false;
            } else {
                if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                    return false;
            }
            out = static_cast<T>(v);
            return true;
        }
        // 3.0 reads as 3; 3.5 is the wrong type for an integer field. The range is
        // checked before converting (an out-of-range conversion is undefined).
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (!std::isfinite(d) || std::trunc(d) != d) return false;
            // Bounds exact in double: -2^digits (signed) or 0, and 2^digits.
            const double upper = std::ldexp(1.0, std::numeric_limits<T>::digits);
            const double lower = std::is_signed_v<T> ? -upper : 0.0;
            if (d < lower || d >= upper) return false;
            out = static_cast<T>(d);
            return true;
        }
        return false;
    }
    static Json Write(const T& v) { return v; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& j, T& out, FieldContext&) {
        if (!j.is_number()) return false;
        const double d = j.get<double>();
        // A value the field cannot hold is the wrong type, not infinity.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(d);
        return true;
    }
    static Json Write(const T& v) { return v; }
};

template <> struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& out, FieldContext&) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

template <> struct FieldCodec<Vec2> {
    static bool Read(const Json& j, Vec2& out, FieldContext& ctx);
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <> struct FieldCodec<Vec3> {
    static bool Read(const Json& j, Vec3& out, FieldContext& ctx);
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <> struct FieldCodec<Color> {
    static bool Read(const Json& j, Color& out, FieldContext& ctx);
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <> struct FieldCodec<ResourceRef> {
    static bool Read(const Json& j, ResourceRef& out, FieldContext&) {
        if (!j.is_string()) return false;
        out.path = j.get<std::string>();
        return true;
    }
    static Json Write(const ResourceRef& v) { return v.path; }
};

template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E> && HasEnumNames<E>::value>> {
    static bool Read(const Json& j, E& out, FieldContext&) {
        if (j.is_string()) return EnumFromName(j.get<std::string>(), out);
        if (j.is_number_integer()) {
            auto n = j.get<int64_t>();
            for (auto& [v, name] : EnumNames<E>::VALUES)
                if (static_cast<int64_t>(v) == n) { out = v; return true; }
        }
        return false;
    }
    static Json Write(const E& v) {
        auto name = EnumName(v);
        if (name.empty()) return static_cast<int64_t>(v);
        return std::string(name);
    }
};

/// Second pass over a finished tree: fills object references. A no-op for values
/// that hold none.
template <typename T> void ResolveField(T& value, FieldContext& ctx) {
    if constexpr (requires { FieldCodec<T>::Resolve(value, ctx); }) FieldCodec<T>::Resolve(value, ctx);
}

template <typename T>
struct FieldCodec<std::vector<T>> {
    static void Resolve(std::vector<T>& v, FieldContext& ctx)
        requires requires(T& item) { FieldCodec<T>::Resolve(item, ctx); }
    {
        for (T& item : v) FieldCodec<T>::Resolve(item, ctx);
    }
    static bool Read(const Json& j, std::vector<T>& out, FieldContext& ctx) {
        if (!j.is_array()) return false;
        std::vector<T> values;
        values.reserve(j.size());
        // Each element starts from its default (through a local, so vector<bool> works).
        for (const Json& element : j) {
            T item{};
            if (!FieldCodec<T>::Read(element, item, ctx)) return false;
            values.push_back(std::move(item));
        }
        out = std::move(values);
        return true;
    }
    static Json Write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const T& item : v) out.push_back(FieldCodec<T>::Write(item));
        return out;
    }
};

/// Logs an object reference that names nothing in its tree.
void ReportMissingReference(const FieldContext& ctx, std::string_view path);

// Read keeps the path; Resolve, once the tree is built, finds the object (and for a
// component type, its first component of that type).
template <typename T>
struct FieldCodec<ObjectRef<T>> {
    static bool Read(const Json& j, ObjectRef<T>& out, FieldContext&) {
        if (j.is_null()) {
            out.path.clear();
            out.target.Reset();
            return true;
        }
        if (!j.is_string()) return false;
        out.path = j.get<std::string>();
        // The old target belongs to the old path; Resolve finds the new one.
        out.target.Reset();
        return true;
    }
    static void Resolve(ObjectRef<T>& ref, FieldContext& ctx) {
        if (ref.path.empty()) return;
        GameObject* object = ctx.FindObject(ref.path);
        T* target = nullptr;
        if (object) {
            if constexpr (std::is_same_v<T, GameObject>) target = object;
            else target = object->template GetComponent<T>();
        }
        if (!target) ReportMissingReference(ctx, ref.path);
        ref.target.Reset(target);
    }
    static Json Write(const ObjectRef<T>& v) { return v.path.empty() ? Json() : Json(v.path); }
};

} // namespace engine
