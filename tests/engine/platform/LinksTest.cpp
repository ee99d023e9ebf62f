// Opening links: which addresses pass, and the journal written instead of opening.
#include "engine/platform/Links.h"

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/Json.h"
#include "engine/loop/Log.h"
#include "engine/platform/Paths.h"
#include "support/TempFolder.h"

using engine::Links;
using engine::LogCapture;

namespace {

// Needs no engine, as opening a link is answered inside the call. The state folder points to a
// temporary one, and journal-only mode keeps the tests from opening a browser or a store.
class LinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = engine::Paths::Current();
        engine::Folders folders = saved;
        folders.state = temp.root;
        engine::Paths::SetCurrent(folders);
        Links::SetJournalOnly(true);
    }
    void TearDown() override { engine::Paths::SetCurrent(saved); }

    // A line that is not valid JSON fails the test but is left out of the result, so the remaining
    // lines can still be checked.
    std::vector<engine::Json> JournalLines() const {
        std::vector<engine::Json> lines;
        std::ifstream in(temp.root / Links::JOURNAL_FILE);
        for (std::string line; std::getline(in, line);) {
            auto parsed = engine::ParseJson(line);
            EXPECT_TRUE(parsed) << line;
            if (parsed) lines.push_back(*parsed);
        }
        return lines;
    }

    testsupport::TempFolder temp;
    engine::Folders saved;
};

TEST_F(LinksTest, JournalsEachOpenedLinkAsOneLineInOrder) {
    ASSERT_TRUE(Links::JournalOnly()) << "nothing opens unless the application says so";
    EXPECT_TRUE(Links::Open("https://example.org/privacy?lang=en"));
    EXPECT_TRUE(Links::Open("market://details?id=org.statuefall.game"));
    const auto lines = JournalLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["open"], "https://example.org/privacy?lang=en");
    EXPECT_EQ(lines[1]["open"], "market://details?id=org.statuefall.game");
    // Matches times such as 2023-11-14T22:13:20.000Z, with exactly three digits of milliseconds.
    const std::regex utc(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    for (const auto& line : lines) {
        ASSERT_TRUE(line["time"].is_string());
        EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), utc)) << line.dump();
        // The time has to be the first member, so the journal must keep the order in which members
        // are written.
        EXPECT_EQ(line.begin().key(), "time");
    }
}

struct RefusedLink {
    const char* name;
    const char* url;
};

class RefusedLinkTest : public LinksTest, public ::testing::WithParamInterface<RefusedLink> {};

// IsAllowed and Open have to agree, and a refusal must not even create the journal file.
TEST_P(RefusedLinkTest, IsRefusedLoggedAndNotJournaled) {
    LogCapture log;
    EXPECT_FALSE(Links::IsAllowed(GetParam().url));
    EXPECT_FALSE(Links::Open(GetParam().url));
    EXPECT_TRUE(log.Contains("Link refused")) << log.Text();
    EXPECT_FALSE(std::filesystem::exists(temp.root / Links::JOURNAL_FILE));
}

INSTANTIATE_TEST_SUITE_P(
    Links, RefusedLinkTest,
    ::testing::Values(RefusedLink{"Empty", ""}, RefusedLink{"PlainHttp", "http://example.org/"},
                      RefusedLink{"File", "file:///etc/passwd"}, RefusedLink{"Javascript", "javascript:alert(1)"},
                      RefusedLink{"HttpsWithoutHost", "https://"}, RefusedLink{"NoScheme", "example.org/page"},
                      RefusedLink{"UpperCaseLookalike", "HTTPS:/example.org"},
                      RefusedLink{"Newline", "https://example.org/\nhttps://other.org/"},
                      RefusedLink{"StoreSearch", "market://search?q=statuefall"},
                      RefusedLink{"StoreWithoutId", "market://details?id="},
                      RefusedLink{"StoreIdWithExtras", "market://details?id=org.game&referrer=x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinksTest, WithoutAStateFolderNothingIsWrittenAndTheCallFails) {
    engine::Folders folders = saved;
    // Replaces the folder from SetUp with an empty path. The address itself is allowed, so the
    // false result can only come from the journal having nowhere to go.
    folders.state.clear();
    engine::Paths::SetCurrent(folders);
    LogCapture log;
    EXPECT_FALSE(Links::Open("https://example.org/"));
    EXPECT_TRUE(log.Contains("no state folder")) << log.Text();
}

} // namespace
