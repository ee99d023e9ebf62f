#pragma once
// The table of a type's fields: JSON key, member, help text. One table serves the
// template loader (components), the record reader and writer (saved data) and any
// debug view. Fields are type-erased so a table can be walked without knowing T.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/FieldCodec.h"

namespace engine {

struct FieldInfo {
    std::string key;
    std::string help;
    /// False (value untouched) when the JSON has the wrong type.
    std::function<bool(void* object, const Json& value, FieldContext& ctx)> read;
    std::function<Json(const void* object)> write;
    /// Fills object references once the tree is built (no-op for plain values).
    std::function<void(void* object, FieldContext& ctx)> resolve;
};

/// Reads every member of `source` that names a field; logs unknown keys and
/// wrong-typed values (naming ctx.Where() and the key) and leaves those fields as
/// they were. `logUnknown` false skips the unknown-key lines (saved records may
/// carry fields of newer or older builds).
void ReadFields(const std::vector<FieldInfo>& fields, void* object, const Json& source,
                FieldContext& ctx, bool logUnknown = true, std::string_view skipKey = "");
/// Writes every field in table order.
void WriteFields(const std::vector<FieldInfo>& fields, const void* object, Json& out);
void ResolveFields(const std::vector<FieldInfo>& fields, void* object, FieldContext& ctx);

template <typename T>
class FieldTable {
public:
    /// `member` may be a data member of T or of a base class of T.
    template <typename Base, typename V>
    FieldTable& Field(std::string key, V Base::*member, std::string help = "") {
        static_assert(std::is_base_of_v<Base, T>);
        FieldInfo info;
        info.key = std::move(key);
        info.help = std::move(help);
        info.read = [member](void* object, const Json& value, FieldContext& ctx) {
            return FieldCodec<V>::Read(value, static_cast<T*>(object)->*member, ctx);
        };
        info.write = [member](const void* object) {
            return FieldCodec<V>::Write(static_cast<const T*>(object)->*member);
        };
        info.resolve = [member](void* object, FieldContext& ctx) {
            ResolveField(static_cast<T*>(object)->*member, ctx);
        };
        fields.push_back(std::move(info));
        return *this;
    }

    std::vector<FieldInfo> fields;
};

/// The table of a record type, built once from its static Describe.
template <typename T> const std::vector<FieldInfo>& RecordFields() {
    static const std::vector<FieldInfo> table = [] {
        FieldTable<T> t;
        T::Describe(t);
        return std::move(t.fields);
    }();
    return table;
}

/// Nested records: a JSON object read field by field into the existing value.
template <typename T>
struct FieldCodec<T, std::enable_if_t<IsRecord<T>::value>> {
    static bool Read(const Json& j, T& out, FieldContext& ctx) {
        if (!j.is_object()) return false;
        ReadFields(RecordFields<T>(), &out, j, ctx, false);
        return true;
    }
    static Json Write(const T& v) {
        Json out = Json::object();
        WriteFields(RecordFields<T>(), &v, out);
        return out;
    }
    static void Resolve(T& v, FieldContext& ctx) { ResolveFields(RecordFields<T>(), &v, ctx); }
};

} // namespace engine
