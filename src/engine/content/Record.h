#pragma once
// Records: saved data as plain structs mapped to JSON by field name. A record type
// lists its fields once, in a static Describe:
//
//   struct Progress {
//       int stars = 0;
//       std::string lastLevel = "Level1";
//       static void Describe(engine::FieldTable<Progress>& t) {
//           t.Field("stars", &Progress::stars).Field("lastLevel", &Progress::lastLevel);
//       }
//   };
//
// Writing gives compact JSON with the members in table order. Reading goes into an
// existing record and keeps the current value of every field the text lacks or
// gets wrong (a wrong-typed value logs one line naming the record and the key).
// Unparsable text counts as an empty record. Unknown keys are ignored without a
// word: saved data may come from an older or newer build. Object references mean
// nothing in a record and stay unresolved.
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/Json.h"
#include "engine/loop/Log.h"
#include "engine/object/FieldTable.h"

namespace engine {

/// Names the record in the log lines of a read.
class RecordContext final : public FieldContext {
public:
    explicit RecordContext(std::string_view where) : where(where) {}
    std::string Where() const override { return std::string(where); }

private:
    std::string_view where;
};

template <typename T> Json RecordToJson(const T& record) {
    Json out = Json::object();
    WriteFields(RecordFields<T>(), &record, out);
    return out;
}

/// Compact JSON in table order. Text that is not valid UTF-8 is written with
/// replacement characters rather than failing.
template <typename T> std::string WriteRecord(const T& record) {
    return RecordToJson(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// Reads the members of `source` into `record`. False (one log line naming `where`,
/// the record untouched) when `source` is not a JSON object. (A template only so that
/// text, which Json would also accept, picks the overload below.)
template <typename T, std::same_as<Json> J> bool ReadRecord(const J& source, T& record, std::string_view where) {
    if (!source.is_object()) {
        Log::Warning(where, ": saved record is not an object (", source.type_name(), "); defaults kept");
        return false;
    }
    RecordContext ctx(where);
    ReadFields(RecordFields<T>(), &record, source, ctx, /*logUnknown*/ false);
    return true;
}

/// Parses `text` (depth-limited) and reads it into `record`. Unparsable text is an
/// empty record: false, one log line naming `where`, the record untouched. Empty
/// text (nothing saved yet) is an empty record too, without a log line.
template <typename T> bool ReadRecord(std::string_view text, T& record, std::string_view where) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return false;
    std::string error;
    std::optional<Json> parsed = ParseJson(text, JSON_MAX_DEPTH, &error);
    if (!parsed) {
        Log::Warning(where, ": saved record is unreadable (", error, "); defaults kept");
        return false;
    }
    return ReadRecord(*parsed, record, where);
}

} // namespace engine
