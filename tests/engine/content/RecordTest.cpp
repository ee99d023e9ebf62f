// Records: saved structs to JSON by field name and back, keeping what the text
// lacks or gets wrong.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/ContentTestSupport.h"
#include "engine/content/Record.h"
#include "engine/loop/Log.h"

using contenttest::Stance;
using contenttest::Stats;

namespace {

// Saves a struct with a field of many kinds to JSON and reads it back through the record
// functions. Reading changes an existing object, so tests start from Sample() and check that
// fields which are absent or of the wrong type keep their values. The result of ReadRecord tells
// whether the text was a usable object, not whether each field was accepted. LogCapture shows
// which problems are reported, and in how many lines.
struct Profile {
    int coins = 0;
    std::string name = "Player";
    float volume = 0.75f;
    bool tutorialDone = false;
    Stance stance = Stance::HOLD;
    std::vector<int> stars;
    Stats stats;
    engine::Color banner = engine::Color::White();

    static void Describe(engine::FieldTable<Profile>& t) {
        // The order of these calls is the order of the keys in the written JSON, which the exact
        // text in the first test depends on.
        t.Field("coins", &Profile::coins)
            .Field("name", &Profile::name)
            .Field("volume", &Profile::volume)
            .Field("tutorialDone", &Profile::tutorialDone)
            .Field("stance", &Profile::stance)
            .Field("stars", &Profile::stars)
            .Field("stats", &Profile::stats)
            .Field("banner", &Profile::banner);
    }
    bool operator==(const Profile&) const = default;
};

// Each field differs from its default, so one that is lost or reset shows up in a comparison. The
// fractions 0.5 and 2.5 are exact in a float and print briefly.
Profile Sample() {
    Profile p;
    p.coins = 120;
    p.name = "Ann";
    p.volume = 0.5f;
    p.tutorialDone = true;
    p.stance = Stance::RETREAT;
    p.stars = {3, 2, 0};
    p.stats = {7, 2.5f};
    p.banner = {1, 0, 0, 1};
    return p;
}

// Counts line ends, which lets tests require exactly one line per problem.
size_t Lines(const engine::LogCapture& log) { return std::count(log.Text().begin(), log.Text().end(), '\n'); }

TEST(RecordTest, WritesCompactJsonInMemberOrderAndReadsItBack) {
    const std::string text = engine::WriteRecord(Sample());
    EXPECT_EQ(text, R"({"coins":120,"name":"Ann","volume":0.5,"tutorialDone":true,"stance":"RETREAT",)"
                    R"("stars":[3,2,0],"stats":{"hp":7,"speed":2.5},"banner":[1.0,0.0,0.0,1.0]})");
    Profile read;
    EXPECT_TRUE(engine::ReadRecord(text, read, "profile"));
    EXPECT_EQ(read, Sample());

    const engine::Json json = engine::RecordToJson(Sample());
    // Keys sorted by name would begin with "banner", so this shows that the JSON value keeps
    // member order too.
    EXPECT_EQ(json.begin().key(), "coins");
    Profile fromJson;
    EXPECT_TRUE(engine::ReadRecord(json, fromJson, "profile"));
    EXPECT_EQ(fromJson, Sample());
}

TEST(RecordTest, PartialTextKeepsEveryOtherField) {
    struct Case {
        const char* text;
        // Applies to the expected record the only change the text should make.
        void (*change)(Profile&);
    };
    // Partial objects merge: {"hp": 1} leaves speed at 2.5. An empty list, though, is a value and
    // clears the stars, and a whole number is accepted for a float.
    const Case cases[] = {
        {R"({})", [](Profile&) {}},
        {R"({"coins": 5})", [](Profile& p) { p.coins = 5; }},
        {R"({"stats": {"hp": 1}})", [](Profile& p) { p.stats.hp = 1; }},
        {R"({"name": "Bo", "stars": []})", [](Profile& p) { p.name = "Bo"; p.stars.clear(); }},
        {R"({"future": {"x": 1}, "volume": 1})", [](Profile& p) { p.volume = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        Profile record = Sample();
        Profile expected = Sample();
        c.change(expected);
        EXPECT_TRUE(engine::ReadRecord(c.text, record, "profile"));
        EXPECT_EQ(record, expected);
        // Unknown keys come from other builds: not worth a line.
        EXPECT_TRUE(log.Text().empty()) << log.Text();
    }
}

TEST(RecordTest, WrongTypedFieldIsLoggedAndKept) {
    struct Case {
        const char* text;
        const char* key;
    };
    // A bad value is refused whole: 1.5 is not cut to 1, and [1, "two"] does not leave a half-read
    // list. In a nested struct the key logged is the inner one, "speed".
    const Case cases[] = {
        {R"({"coins": "many"})", "coins"},
        {R"({"coins": 1.5})", "coins"},
        {R"({"tutorialDone": 1})", "tutorialDone"},
        {R"({"stance": "SIDEWAYS"})", "stance"},
        {R"({"stars": [1, "two"]})", "stars"},
        {R"({"stats": {"speed": "fast"}})", "speed"},
        {R"({"stats": 3})", "stats"},
        {R"({"banner": "#12"})", "banner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        Profile record = Sample();
        // Still true, because the text itself was a readable object; only the one field was passed
        // over.
        EXPECT_TRUE(engine::ReadRecord(c.text, record, "save/profile"));
        EXPECT_EQ(record, Sample());
        EXPECT_TRUE(log.Contains("save/profile")) << log.Text();
        EXPECT_TRUE(log.Contains(std::string("\"") + c.key + "\"")) << log.Text();
        EXPECT_EQ(Lines(log), 1u) << log.Text();
    }
}

TEST(RecordTest, UnparsableTextCountsAsAnEmptyRecord) {
    // Three kinds of failure: text that is not valid JSON, valid JSON that is not an object, and
    // nesting that is too deep. In the last case the depth is inside "stats", yet the whole text
    // is refused, not just that field.
    const std::string cases[] = {
        "{\"coins\": 5",
        "not json",
        "{\"coins\": 5} trailing",
        "[1, 2]",
        "5",
        "\"text\"",
        "null",
        std::string(10000, '['),
        std::string(10000, '[') + std::string(10000, ']'),
        std::string(5000, '{') , // unbalanced and deep
        "{\"stats\":" + std::string(100, '[') + std::string(100, ']') + "}",
    };
    for (const std::string& text : cases) {
        // Shortened so that a failure does not print thousands of brackets.
        SCOPED_TRACE(text.substr(0, 40));
        engine::LogCapture log;
        Profile record = Sample();
        EXPECT_FALSE(engine::ReadRecord(text, record, "save/profile"));
        EXPECT_EQ(record, Sample());
        EXPECT_TRUE(log.Contains("save/profile")) << log.Text();
        EXPECT_EQ(Lines(log), 1u) << log.Text();
    }
}

TEST(RecordTest, EmptyTextIsAnEmptyRecordWithoutALogLine) {
    for (const char* text : {"", "  \n"}) {
        engine::LogCapture log;
        Profile record = Sample();
        // False as for broken text, but silent; {} by contrast counts as a record and returns
        // true.
        EXPECT_FALSE(engine::ReadRecord(text, record, "save/profile"));
        EXPECT_EQ(record, Sample());
        EXPECT_TRUE(log.Text().empty()) << log.Text();
    }
}

TEST(RecordTest, TextThatIsNotUtf8IsStillWritten) {
    Profile p;
    // The bytes ff and fe never occur in UTF-8, and the JSON library's default dump throws on such
    // text.
    p.name = "bad \xff\xfe bytes";
    std::string text;
    EXPECT_NO_THROW(text = engine::WriteRecord(p));
    Profile read;
    EXPECT_TRUE(engine::ReadRecord(text, read, "profile"));
    EXPECT_EQ(read.coins, p.coins);
    // Looks only for the readable part, since the invalid bytes need not come back unchanged.
    EXPECT_NE(read.name.find("bytes"), std::string::npos);
}

} // namespace
