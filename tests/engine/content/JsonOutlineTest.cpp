// The outline of a JSON object: members found without a parse, and every text it
// takes is one the parser takes too.
#include "engine/content/JsonOutline.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using engine::OutlineJsonObject;

// Runs OutlineJsonObject over small texts and compares the members it finds, joined into one
// string, with the expected ones. A null expectation means that the outline must refuse the text,
// while an empty string means an object without members. Each text it takes must also pass
// ParseJson under the same depth limit, as a whole and value by value. The reverse is not
// required: repeated keys, escaped keys and bytes outside ASCII are refused here although JSON
// allows them.
struct OutlineCase {
    const char* name;
    std::string text;
    /// "key=value|key=value" for a text the outline takes; nullptr for one it refuses.
    const char* members;
};

class JsonOutlineTest : public testing::TestWithParam<OutlineCase> {};

TEST_P(JsonOutlineTest, FindsTheMembersOrRefuses) {
    const OutlineCase& c = GetParam();
    // The limit counts the outer object: seven arrays inside it make 8 levels and pass, eight make
    // 9 and are refused.
    const auto outline = OutlineJsonObject(c.text, 8);
    if (!c.members) {
        EXPECT_FALSE(outline) << c.text;
        return;
    }
    ASSERT_TRUE(outline) << c.text;
    std::string seen;
    for (const engine::JsonMember& m : *outline) {
        if (!seen.empty()) seen += '|';
        // Keys come without their quotes, values as the raw text with quotes, escapes and inner
        // spaces kept, so [ 1 , 2 ] stays as written.
        seen += std::string(m.key) + "=" + std::string(m.value);
    }
    EXPECT_EQ(seen, c.members);
    // What the outline takes, the parser takes, whole and member by member.
    ASSERT_TRUE(engine::ParseJson(c.text, 8)) << c.text;
    // Each value has to be complete JSON by itself, so that it can be parsed later without the
    // rest of the text.
    for (const engine::JsonMember& m : *outline) EXPECT_TRUE(engine::ParseJson(m.value, 8)) << m.value;
}

// The lambda at the end names each test after its case, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonOutlineTest,
    testing::Values(
        OutlineCase{"Empty", " {} ", ""},
        OutlineCase{"EveryKindOfValue",
                    R"({"a": 1, "b" : -0.5e+3, "c": "x\"y\\u00e9", "d": [true, false, null], "e": {"f": {}}})",
                    R"(a=1|b=-0.5e+3|c="x\"y\\u00e9"|d=[true, false, null]|e={"f": {}})"},
        OutlineCase{"WhitespaceAroundValuesIsLeftOut", "{\n\t\"a\"\r\n:\n [ 1 , 2 ] \n}\n", "a=[ 1 , 2 ]"},
        OutlineCase{"NestedKeysMayRepeatAcrossObjects", R"({"a": {"k": 1}, "b": {"k": 2}})", R"(a={"k": 1}|b={"k": 2})"},
        OutlineCase{"NotAnObject", "[1, 2]", nullptr},
        OutlineCase{"Truncated", R"({"bones": [)", nullptr},
        OutlineCase{"TrailingText", R"({"a": 1} x)", nullptr},
        OutlineCase{"TrailingComma", R"({"a": [1, 2,]})", nullptr},
        OutlineCase{"MissingColon", R"({"a" 1})", nullptr},
        OutlineCase{"BadNumber", R"({"a": 01})", nullptr},
        OutlineCase{"BadFraction", R"({"a": 1.})", nullptr},
        OutlineCase{"BadWord", R"({"a": nul})", nullptr},
        OutlineCase{"BadEscape", R"({"a": "\q"})", nullptr},
        OutlineCase{"ControlCharacterInAString", "{\"a\": \"x\ty\"}", nullptr},
        OutlineCase{"UnclosedString", R"({"a": "x})", nullptr},
        OutlineCase{"RepeatedKey", R"({"a": 1, "a": 2})", nullptr},
        OutlineCase{"EscapedKey", R"({"\u0061": 1})", nullptr},
        OutlineCase{"BytesOutsideAscii", "{\"a\": \"caf\xc3\xa9\"}", nullptr},
        OutlineCase{"LoneSurrogate", R"({"a": "\ud800"})", nullptr},
        OutlineCase{"DeeperThanTheLimit", R"({"a": [[[[[[[[1]]]]]]]]})", nullptr},
        OutlineCase{"AtTheLimit", R"({"a": [[[[[[[1]]]]]]]})", "a=[[[[[[[1]]]]]]]"}),
    [](const testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.name); });

} // namespace
