/*
 * Turns JSON into vectors, colors and whole field lists, and field lists back into JSON. The
 * vector and color readers share one helper that collects floats in a local array, so a value that
 * fails halfway leaves its target untouched. ReadFields walks the JSON members and hands each to
 * the matching field's type-erased reader, logging mismatches instead of stopping. References stay
 * unresolved until ResolveFields runs over the finished tree.
 */
#include "engine/object/FieldTable.h"

#include <cmath>
#include <limits>

#include "engine/loop/Log.h"

namespace engine {

namespace {
// A number a float can hold; anything else counts as the wrong type.
bool ReadFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // The limit is checked in double before narrowing: 1e39 is a valid double but above the float
    // maximum of about 3.4e38, so it is refused.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* const* keys) {
    float values[4] = {0, 0, 0, 1};
    // Components the JSON omits keep what the caller put in `out`, which is how each type supplies
    // its own defaults.
    for (size_t i = 0; i < maxCount; ++i) values[i] = out[i];
    if (j.is_array()) {
        if (j.size() < minCount || j.size() > maxCount) return false;
        for (size_t i = 0; i < j.size(); ++i) {
            if (!ReadFloat(j[i], values[i])) return false;
        }
    } else if (j.is_object()) {
        for (size_t i = 0; i < maxCount; ++i) {
            auto it = j.find(keys[i]);
            if (it == j.end()) {
                // Only keys from `minCount` on may be absent: with 3 and 4, a color without "a"
                // passes and one without "b" fails.
                if (i < minCount) return false;
                continue;
            }
            if (!ReadFloat(*it, values[i])) return false;
        }
    } else {
        return false;
    }
    for (size_t i = 0; i < maxCount; ++i) out[i] = values[i];
    return true;
}
} // namespace

bool FieldCodec<Vec2>::Read(const Json& j, Vec2& out, FieldContext&) {
    static const char* const keys[] = {"x", "y"};
    float v[2] = {out.x, out.y};
    if (!ReadFloats(j, v, 2, 2, keys)) return false;
    out = {v[0], v[1]};
    return true;
}

bool FieldCodec<Vec3>::Read(const Json& j, Vec3& out, FieldContext&) {
    static const char* const keys[] = {"x", "y", "z"};
    // A missing z is 0, as a 2D position written as [x, y] means.
    float v[3] = {out.x, out.y, 0};
    // Reading [1, 2] over (5, 6, 7) gives (1, 2, 0), since the old z is never carried over.
    if (!ReadFloats(j, v, 2, 3, keys)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& out, FieldContext&) {
    if (j.is_string()) return Color::FromHex(j.get<std::string>().c_str(), out);
    static const char* const keys[] = {"r", "g", "b", "a"};
    float v[4] = {out.r, out.g, out.b, 1};
    if (!ReadFloats(j, v, 3, 4, keys)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

void ReportMissingReference(const FieldContext& ctx, std::string_view path) {
    Log::Error(ctx.Where(), ": no object at \"", path, "\" for a reference");
}

void ReadFields(const std::vector<FieldInfo>& fields, void* object, const Json& source, FieldContext& ctx,
                bool logUnknown, std::string_view skipKey) {
    // Anything but an object is ignored without a log line, so a caller that must report it has to
    // check first.
    if (!source.is_object()) return;
    for (auto it = source.begin(); it != source.end(); ++it) {
        if (!skipKey.empty() && it.key() == skipKey) continue;
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : fields)
            if (f.key == it.key()) field = &f;
        if (!field) {
            if (logUnknown) Log::Warning(ctx.Where(), ": unknown field \"", it.key(), "\" skipped");
            continue;
        }
        // One bad value costs only its own field; the loop goes on with the rest.
        if (!field->read(object, it.value(), ctx))
            Log::Warning(ctx.Where(), ": field \"", it.key(), "\" has the wrong type (", it.value().type_name(),
                         "); the default stays");
    }
}

void WriteFields(const std::vector<FieldInfo>& fields, const void* object, Json& out) {
    for (const FieldInfo& field : fields) out[field.key] = field.write(object);
}

void ResolveFields(const std::vector<FieldInfo>& fields, void* object, FieldContext& ctx) {
    for (const FieldInfo& field : fields) field.resolve(object, ctx);
}

} // namespace engine
