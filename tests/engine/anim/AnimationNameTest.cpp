// Resolved animation names: equal texts give the same name wherever they were made,
// and a name reads back as its text, in code and in templates.
#include "engine/anim/AnimationName.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/content/Json.h"

namespace {

using engine::AnimationName;

// One row compares two names; the text in what goes into the failure message, and same is the
// answer expected from each comparison.
struct NameCase {
    const char* what;
    AnimationName a;
    AnimationName b;
    bool same;
};

TEST(AnimationNameTest, EqualTextsAreOneNameAndOthersDiffer) {
    // The text is put together at run time so that its characters lie at another address than the
    // literal's. A name that compared pointers to its source text would fail the first row.
    const std::string built = std::string("Vevozava-") + "Run"; // made at run time, not a literal
    const NameCase cases[] = {
        {"a literal and a built text", AnimationName("Vevozava-Run"), AnimationName(built), true},
        {"a view and a string", AnimationName(std::string_view("Stand")), AnimationName(std::string("Stand")), true},
        {"the default and an empty text", AnimationName(), AnimationName(""), true},
        {"a null text reads as empty", AnimationName(static_cast<const char*>(nullptr)), AnimationName(), true},
        {"a prefix is another name", AnimationName("Run"), AnimationName("Run2"), false},
        {"case counts", AnimationName("run"), AnimationName("Run"), false},
        {"an empty and a space", AnimationName(""), AnimationName(" "), false},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(c.a == c.b, c.same) << c.what;
        EXPECT_EQ(c.a.str() == c.b.str(), c.same) << c.what;
        // Compares addresses, not characters: equal names must hand out the very same stored
        // string, and different names must not share one.
        EXPECT_EQ(&c.a.str() == &c.b.str(), c.same) << c.what << ": one text per name";
    }
}

TEST(AnimationNameTest, ReadsAsItsTextAndComparesWithTexts) {
    const AnimationName name("Death-Headshot");
    // Binds through the implicit conversion to a string reference, which lets a name go wherever a
    // const std::string& is expected.
    const std::string& text = name;
    EXPECT_EQ(text, "Death-Headshot");
    EXPECT_EQ(std::string_view(name), "Death-Headshot");
    EXPECT_TRUE(name == std::string("Death-Headshot"));
    // The text stands on the left here, so equality has to work in both operand orders.
    EXPECT_TRUE(std::string("Death-Headshot") == name);
    EXPECT_FALSE(name == "Death");
    // A null text must compare as unequal to a non-empty name instead of being read.
    EXPECT_FALSE(name == static_cast<const char*>(nullptr));
    EXPECT_TRUE(AnimationName().empty());
    EXPECT_FALSE(name.empty());
}

TEST(AnimationNameTest, TemplatesReadAndWriteNamesAsTexts) {
    engine::FieldContext ctx;
    // Starts with an element so that the read has to replace the old content; appending would
    // leave three names and fail the comparison.
    std::vector<AnimationName> names{"Old"};
    ASSERT_TRUE(engine::FieldCodec<std::vector<AnimationName>>::Read(*engine::ParseJson(R"(["Run", "Stand"])"), names, ctx));
    EXPECT_EQ(names, (std::vector<AnimationName>{"Run", "Stand"}));
    EXPECT_EQ(engine::FieldCodec<std::vector<AnimationName>>::Write(names), *engine::ParseJson(R"(["Run", "Stand"])"));

    // A wrong-typed value keeps what was there.
    AnimationName one("Keep");
    // A number is not a name: Read must report failure and leave its target unchanged.
    EXPECT_FALSE(engine::FieldCodec<AnimationName>::Read(*engine::ParseJson("3"), one, ctx));
    EXPECT_EQ(one, AnimationName("Keep"));
}

TEST(AnimationNameTest, AnAnimationResolvesItsOwnNameAndACopyResolvesAgain) {
    engine::Animation walk;
    walk.name = "Walk";
    // Asking for the Id before copying matters: if the name is resolved once and remembered, the
    // copy below must not go on using what walk resolved.
    EXPECT_EQ(walk.Id(), AnimationName("Walk"));
    engine::Animation renamed = walk;
    renamed.name = "Walk2";
    EXPECT_EQ(renamed.Id(), AnimationName("Walk2"));
    EXPECT_EQ(walk.Id(), AnimationName("Walk"));
    // The target has already resolved "Walk2" by now, so assignment must make it resolve again
    // from the text it receives.
    renamed = walk;
    EXPECT_EQ(renamed.Id(), AnimationName("Walk"));
}

} // namespace
