// Parsing JSON: the document built is the one the library's own parser builds,
// member order, number kinds and repeated keys included, and bad text is refused.
#include <string>

#include <gtest/gtest.h>

#include "engine/content/Json.h"

namespace {

// Parses each text twice, with the JSON library's own parser and with ParseJson, and requires the
// same result. The library decides what is right, so a new text needs no expected value beside it.
// Nesting depth is tested apart, with a small limit.
class JsonParseTest : public testing::TestWithParam<std::string> {};

TEST_P(JsonParseTest, BuildsWhatTheLibraryBuilds) {
    const std::string& text = GetParam();
    // No callback and no exceptions: bad text gives a discarded value, which marks the texts
    // ParseJson must refuse.
    const engine::Json expected = engine::Json::parse(text, nullptr, false);
    std::string error;
    const auto parsed = engine::ParseJson(text, engine::JSON_MAX_DEPTH, &error);
    if (expected.is_discarded()) {
        EXPECT_FALSE(parsed) << text;
        EXPECT_EQ(error, "malformed JSON");
        return;
    }
    ASSERT_TRUE(parsed) << text << ": " << error;
    EXPECT_EQ(*parsed, expected);
    EXPECT_EQ(parsed->dump(), expected.dump()) << "member order";
    if (parsed->is_object() && parsed->contains("n")) {
        // The library's equality compares numbers by value across kinds, so a signed and an
        // unsigned 1 are equal; the kind needs its own check.
        EXPECT_EQ((*parsed)["n"].type(), expected["n"].type()) << "the kind of number";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonParseTest,
    testing::Values(R"({"z": 1, "a": [1, -2, 3.5, "x", true, null], "m": {"k": {"deep": [[], {}]}}})",
                    R"({"n": 18446744073709551615})", R"({"n": -9223372036854775808})", R"({"n": 1e300})",
                    R"({"b": 1, "a": 2, "b": 3})", R"([{"a": 1, "a": {"x": 1}}, {"a": [1], "c": 0, "a": 2}])",
                    R"("just text")", "42", "  [ ]  ", R"({"a": "\u00e9\n"})", R"({"a": 1,})", R"({"a": 1} 2)",
                    "", R"({"a": [1, 2)", "{\"a\": \"unterminated}"));

TEST(JsonParseTest, RefusesNestingDeeperThanTheLimit) {
    std::string error;
    // Three arrays exceed a limit of 2, and the message names the limit; two arrays just fit.
    EXPECT_FALSE(engine::ParseJson("[[[1]]]", 2, &error));
    EXPECT_NE(error.find("nested deeper than 2"), std::string::npos);
    EXPECT_TRUE(engine::ParseJson("[[1]]", 2));
}

} // namespace
