/*
 * Checks a JSON text in one forward pass and records where the outermost object's keys and values
 * lie, copying nothing. The scanning methods share one cursor, i: each starts on the first
 * character of its construct and on success leaves the cursor just past the last one. Object
 * gathers members for the outermost level; nested objects pass a null list and are only checked. A
 * refusal at any depth returns false up the chain, and the caller gets nullopt, never a partial
 * list.
 */
#include "engine/content/JsonOutline.h"

#include <algorithm>

namespace engine {

namespace {

class Scanner {
public:
    Scanner(std::string_view text, int maxDepth) : s(text), maxDepth(maxDepth) {}

    std::optional<std::vector<JsonMember>> Outline() {
        std::vector<JsonMember> members;
        Space();
        // The outermost object is level 1 and each nested array or object adds one, so with
        // maxDepth 1 {"a":1} passes and {"a":[]} is refused.
        if (!At('{') || !Object(1, &members)) return std::nullopt;
        Space();
        if (i != s.size()) return std::nullopt;
        // Sorting a separate list of keys puts equal ones side by side, while members keeps the
        // order of the text.
        std::vector<std::string_view> keys;
        keys.reserve(members.size());
        for (const JsonMember& m : members) keys.push_back(m.key);
        std::sort(keys.begin(), keys.end());
        if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) return std::nullopt;
        return members;
    }

private:
    bool At(char c) const { return i < s.size() && s[i] == c; }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }
    static bool Hex(char c) { return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    void Space() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
    }

    bool String(std::string_view* content, bool* escaped) {
        const size_t start = ++i; // past the opening quote
        bool anyEscape = false;
        while (i < s.size()) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c == '"') {
                if (content) *content = s.substr(start, i - start);
                if (escaped) *escaped = anyEscape;
                ++i;
                return true;
            }
            // Control characters are invalid; other bytes are left to the full parser,
            // which checks UTF-8.
            if (c < 0x20 || c >= 0x80) return false;
            if (c == '\\') {
                anyEscape = true;
                // Steps onto the character after the backslash; the ++i at the end of the loop
                // then passes it, so an escaped quote does not end the string.
                if (++i >= s.size()) return false;
                const char e = s[i];
                if (e == 'u') {
                    if (i + 4 >= s.size()) return false;
                    unsigned code = 0;
                    for (size_t k = 1; k <= 4; ++k) {
                        const char h = s[i + k];
                        if (!Hex(h)) return false;
                        // h | 0x20 turns an upper-case hex letter into lower case. For 00E9 the
                        // code goes 0, 0, 14, 14 * 16 + 9 = 233.
                        code = code * 16 + static_cast<unsigned>(Digit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                    }
                    if (code >= 0xD800 && code <= 0xDFFF) return false; // surrogates: the parser's call
                    i += 5;
                    continue;
                }
                if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't')
                    return false;
            }
            ++i;
        }
        return false;
    }

    // Takes the longest number from the cursor and leaves the rest to the caller: of "01" it
    // accepts the 0, and the caller then refuses the 1 because it is neither a comma nor a closing
    // bracket.
    bool Number() {
        if (At('-')) ++i;
        if (At('0')) ++i;
        else if (i < s.size() && s[i] >= '1' && s[i] <= '9') while (i < s.size() && Digit(s[i])) ++i;
        else return false;
        if (At('.')) {
            ++i;
            if (i >= s.size() || !Digit(s[i])) return false;
            while (i < s.size() && Digit(s[i])) ++i;
        }
        if (At('e') || At('E')) {
            ++i;
            if (At('+') || At('-')) ++i;
            if (i >= s.size() || !Digit(s[i])) return false;
            while (i < s.size() && Digit(s[i])) ++i;
        }
        return true;
    }

    bool Word(std::string_view word) {
        if (s.substr(i, word.size()) != word) return false;
        i += word.size();
        return true;
    }

    bool Value(int depth) {
        Space();
        if (i >= s.size()) return false;
        switch (s[i]) {
        case '{': return Object(depth + 1, nullptr);
        case '[': return Array(depth + 1);
        case '"': return String(nullptr, nullptr);
        case 't': return Word("true");
        case 'f': return Word("false");
        case 'n': return Word("null");
        default: return Number();
        }
    }

    bool Array(int depth) {
        if (depth > maxDepth) return false;
        ++i;
        Space();
        if (At(']')) {
            ++i;
            return true;
        }
        // A trailing comma is refused: in [1,] the loop comes round to Value, which finds the
        // bracket where a number would have to start.
        for (;;) {
            if (!Value(depth)) return false;
            Space();
            if (At(',')) ++i;
            else if (At(']')) {
                ++i;
                return true;
            } else return false;
        }
    }

    bool Object(int depth, std::vector<JsonMember>* members) {
        if (depth > maxDepth) return false;
        ++i;
        Space();
        if (At('}')) {
            ++i;
            return true;
        }
        for (;;) {
            Space();
            if (!At('"')) return false;
            std::string_view key;
            bool escaped = false;
            if (!String(&key, &escaped)) return false;
            Space();
            if (!At(':')) return false;
            ++i;
            Space();
            // Both ends are taken without surrounding white space: {"a": 12 ,"b":[]} gives the
            // values 12 and [].
            const size_t start = i;
            if (!Value(depth)) return false;
            if (members) {
                // Keys are kept as raw text, so an escaped spelling would not compare equal to the
                // plain one and could hide a repeated key.
                if (escaped) return false;
                members->push_back({key, s.substr(start, i - start)});
            }
            Space();
            if (At(',')) ++i;
            else if (At('}')) {
                ++i;
                return true;
            } else return false;
        }
    }

    std::string_view s;
    size_t i = 0;
    int maxDepth;
};

} // namespace

std::optional<std::vector<JsonMember>> OutlineJsonObject(std::string_view text, int maxDepth) {
    return Scanner(text, maxDepth).Outline();
}

} // namespace engine
