#pragma once
// The members of a JSON object as they stand in its text, found by one cheap pass
// that checks the whole text without building a document. A loader that needs only
// a few members of a large file parses those and keeps the others as text until
// they are asked for.
//
// The check is stricter than the parser: text it refuses (a byte outside ASCII in
// a string, an escape in a key at the outlined level, a repeated key there, nesting
// deeper than `maxDepth`) may still be valid JSON, so a caller falls back to the
// ordinary parse, which gives the usual answer and log line.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/content/Json.h"

namespace engine {

struct JsonMember {
    std::string_view key;   ///< as written between the quotes (no escapes in it)
    std::string_view value; ///< the value's text, from its first to its last character
};

/// The members of the object that `text` holds, in their order; nullopt when the
/// text is not one well-formed object under the rules above. The views point into
/// `text`.
std::optional<std::vector<JsonMember>> OutlineJsonObject(std::string_view text, int maxDepth = JSON_MAX_DEPTH);

} // namespace engine
