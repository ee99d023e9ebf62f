#include "engine/content/Json.h"

#include <fstream>
#include <sstream>
#include <vector>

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

/// Builds the document from the parser's events. Members of an object are gathered
/// first and placed once with room reserved: the ordered map is a vector of pairs
/// with a const key, which cannot move, so letting it grow member by member copies
/// every subtree already placed on each reallocation. The result is the same
/// document (a repeated key keeps its first place and its last value).
class DocumentBuilder {
public:
    std::optional<Json> root;

    bool null() { return Value(Json(nullptr)); }
    bool boolean(bool value) { return Value(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Value(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return Value(Json(value)); }
    bool string(Json::string_t& value) { return Value(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return Value(Json::binary(std::move(value))); }
    bool start_object(std::size_t) {
        open.push_back({true, {}, {}});
        return true;
    }
    bool key(Json::string_t& key) {
        open.back().keys.push_back(std::move(key));
        return true;
    }
    bool end_object() {
        Open done = std::move(open.back());
        open.pop_back();
        Json object(Json::value_t::object);
        auto& members = object.get_ref<Json::object_t&>();
        members.reserve(done.values.size());
        for (size_t i = 0; i < done.values.size(); ++i) members[done.keys[i]] = std::move(done.values[i]);
        return Value(std::move(object));
    }
    bool start_array(std::size_t) {
        open.push_back({false, {}, {}});
        return true;
    }
    bool end_array() {
        Open done = std::move(open.back());
        open.pop_back();
        Json array(Json::value_t::array);
        array.get_ref<Json::array_t&>() = std::move(done.values);
        return Value(std::move(array));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    struct Open {
        bool object;
        std::vector<Json::string_t> keys;
        Json::array_t values;
    };

    bool Value(Json&& value) {
        if (open.empty()) root = std::move(value);
        else open.back().values.push_back(std::move(value));
        return true;
    }

    std::vector<Open> open;
};

} // namespace

std::optional<Json> ParseJson(std::string_view text, int maxDepth, std::string* error) {
    if (NestingDepth(text) > maxDepth) {
        if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    DocumentBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder) || !builder.root) {
        if (error) *error = "malformed JSON";
        return std::nullopt;
    }
    return std::move(builder.root);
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
