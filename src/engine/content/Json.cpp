#include "engine/content/Json.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
// The deepest nesting of arrays and objects, counting brackets outside strings.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}
} // namespace

std::optional<Json> ParseJson(std::string_view text, int maxDepth, std::string* error) {
    if (NestingDepth(text) > maxDepth) {
        if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = "malformed JSON";
        return std::nullopt;
    }
    return doc;
}

std::optional<Json> ReadJsonFile(const std::filesystem::path& file, int maxDepth, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseJson(text.str(), maxDepth, error);
}

} // namespace engine
