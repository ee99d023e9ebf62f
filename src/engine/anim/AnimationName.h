#pragma once
// An animation name resolved once. Names are interned for the process (content names
// a bounded set), so two names compare by one pointer however long they are, and a
// unit's per-frame checks of what plays compare no characters. Made from any text
// (content, code, tests); reads as that text wherever a string is wanted.
//
// Making one looks the text up (a hash and a comparison): keep names made once, in
// fields or constants, on paths that run every frame.
#include <string>
#include <string_view>

#include "engine/object/FieldCodec.h"

namespace engine {

class AnimationName {
public:
    AnimationName() : text(&Empty()) {}
    AnimationName(std::string_view name);
    AnimationName(const std::string& name) : AnimationName(std::string_view(name)) {}
    AnimationName(const char* name) : AnimationName(std::string_view(name ? name : "")) {}

    const std::string& str() const { return *text; }
    operator const std::string&() const { return *text; }
    operator std::string_view() const { return *text; }
    bool empty() const { return text->empty(); }

    friend bool operator==(const AnimationName& a, const AnimationName& b) { return a.text == b.text; }
    friend bool operator==(const AnimationName& a, const std::string& b) { return *a.text == b; }
    friend bool operator==(const AnimationName& a, const char* b) { return b && *a.text == b; }

private:
    static const std::string& Empty();
    const std::string* text;
};

template <> struct FieldCodec<AnimationName> {
    static bool Read(const Json& j, AnimationName& out, FieldContext&) {
        if (!j.is_string()) return false;
        out = AnimationName(j.get<std::string>());
        return true;
    }
    static Json Write(const AnimationName& v) { return v.str(); }
};

} // namespace engine
