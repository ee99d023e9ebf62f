/*
 * Checks that custom analytics events get their verdict inside the call and that the local
 * provider writes them, accepted or refused, as lines of a journal in the state folder. The
 * fixture prepares settings that select the local provider and hold a secret token. Tests either
 * build the provider directly or let Analytics::Create choose it from those settings, then compare
 * the returned result with the journal. The remaining cases cover analytics being turned off, the
 * null provider, and the removal of secrets.
 */
#include "engine/platform/LocalAnalytics.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/platform/NullAnalytics.h"
#include "engine/platform/Settings.h"
#include "engine/platform/StandInFixture.h"

using engine::Analytics;
using engine::LocalAnalytics;
using Result = engine::Analytics::Result;
using Values = engine::Analytics::Values;

namespace {

// Registered as a secret setting in SetUp and then searched for in the raw journal text.
const char* const SECRET = "tok-8c1f-never-journal";

class LocalAnalyticsTest : public standintest::StandInFixture {
protected:
    void SetUp() override {
        StandInFixture::SetUp();
        settings.Set("services.provider", "local");
        // Empty means no choice of its own, so the shared services.provider set above decides.
        settings.Set("services.analytics.provider", "");
        settings.Set("services.analytics.enabled", true);
        settings.Set("services.merchandise.token", SECRET, true);
    }
    engine::Settings settings;
};

TEST_F(LocalAnalyticsTest, AnEventIsJournalledWithItsValuesInOrderAndAnsweredAtOnce) {
    LocalAnalytics analytics(true, settings);
    const Values values = {{"skin", "Golden"}, {"cost", 250}, {"ratio", 0.5}, {"first", true}};
    EXPECT_EQ(analytics.CustomEvent("Purchase Skin", values), Result::OK);
    EXPECT_EQ(analytics.CustomEvent("Open Chest"), Result::OK);

    const auto lines = JournalLines(LocalAnalytics::JOURNAL);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "CustomEvent");
    EXPECT_EQ(lines[0]["name"], "Purchase Skin");
    EXPECT_EQ(lines[0]["result"], "OK");
    // Comparing the dumped text checks order and types together: 250 stays an integer, 0.5 a float
    // and true a boolean.
    EXPECT_EQ(lines[0]["values"].dump(), R"({"skin":"Golden","cost":250,"ratio":0.5,"first":true})");
    EXPECT_EQ(lines[1]["name"], "Open Chest");
    EXPECT_TRUE(lines[1]["values"].empty());
}

struct CheckCase {
    const char* what;
    std::string name;
    Values values;
    Result expected;
};

TEST_F(LocalAnalyticsTest, EventsAreCheckedAsTheServiceWould) {
    Values eleven;
    for (int i = 0; i < 11; ++i) eleven.emplace_back("k" + std::to_string(i), i);
    // Leaves out the last of the eleven values, which gives the largest count that is still
    // accepted.
    Values ten(eleven.begin(), eleven.end() - 1);
    // The size limit counts the bytes of the name, keys and values together: 400 + 3 + 97 = 500 is
    // accepted, and one more byte in the value makes 501 and is refused.
    const CheckCase cases[] = {
        {"plain", "Gems", {{"increment", 5}}, Result::OK},
        {"ten values", "Gems", ten, Result::OK},
        {"eleven values", "Gems", eleven, Result::TOO_MANY_ITEMS},
        {"no name", "", {}, Result::INVALID_DATA},
        {"empty key", "Gems", {{"", 1}}, Result::INVALID_DATA},
        {"repeated key", "Gems", {{"a", 1}, {"a", 2}}, Result::INVALID_DATA},
        {"not a number", "Gems", {{"a", std::nan("")}}, Result::INVALID_DATA},
        {"infinite", "Gems", {{"a", std::numeric_limits<double>::infinity()}}, Result::INVALID_DATA},
        {"500 bytes", std::string(400, 'n'), {{"key", std::string(97, 'v')}}, Result::OK},
        {"501 bytes", std::string(400, 'n'), {{"key", std::string(98, 'v')}}, Result::SIZE_LIMIT_REACHED},
    };
    LocalAnalytics analytics(true, settings);
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(analytics.CustomEvent(c.name, c.values), c.expected);
    }
    // Refused events are journalled too, with their verdict.
    const auto lines = JournalLines(LocalAnalytics::JOURNAL);
    // Has to stop the test on failure, because the loop below uses the same index for lines and
    // cases.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["result"], Analytics::ResultName(cases[i].expected));
}

TEST_F(LocalAnalyticsTest, TurnedOffBySettingAnswersDisabledAndJournalsNothing) {
    settings.Set("services.analytics.enabled", false);
    auto analytics = Analytics::Create(settings);
    EXPECT_EQ(analytics->CustomEvent("Level Completed"), Result::ANALYTICS_DISABLED);
    EXPECT_FALSE(std::filesystem::exists(folders.state / LocalAnalytics::JOURNAL));
}

TEST_F(LocalAnalyticsTest, NoSecretReachesTheJournal) {
    LocalAnalytics analytics(true, settings);
    const std::string withSecret = std::string("token=") + SECRET;
    // Puts the token into the event name, a key and a value, since all three are written to the
    // journal. Only the token is replaced, so "token=" remains in front of "(secret)" and ordinary
    // text is untouched.
    analytics.CustomEvent(withSecret, {{SECRET, withSecret}, {"plain", "text"}});
    const std::string journal = JournalText(LocalAnalytics::JOURNAL);
    EXPECT_EQ(journal.find(SECRET), std::string::npos) << journal;
    EXPECT_NE(journal.find("token=(secret)"), std::string::npos);
    EXPECT_NE(journal.find("\"plain\":\"text\""), std::string::npos);
}

TEST_F(LocalAnalyticsTest, ProviderFollowsTheSettings) {
    engine::LogCapture log;
    EXPECT_NE(dynamic_cast<LocalAnalytics*>(Analytics::Create(settings).get()), nullptr);

    // The provider's own setting wins, although the shared one still says local.
    settings.Set("services.analytics.provider", "null");
    EXPECT_NE(dynamic_cast<engine::NullAnalytics*>(Analytics::Create(settings).get()), nullptr);

    settings.Set("services.analytics.provider", "");
    settings.Set("services.provider", "null");
    EXPECT_NE(dynamic_cast<engine::NullAnalytics*>(Analytics::Create(settings).get()), nullptr);

    // An unknown name does not stop creation: the null provider is used, and the log names the
    // setting and the wrong value.
    settings.Set("services.analytics.provider", "cloud");
    EXPECT_NE(dynamic_cast<engine::NullAnalytics*>(Analytics::Create(settings).get()), nullptr);
    EXPECT_TRUE(log.Contains("services.analytics.provider: unknown analytics provider 'cloud'"));
}

TEST_F(LocalAnalyticsTest, NullProviderTakesNothing) {
    settings.Set("services.provider", "null");
    auto analytics = Analytics::Create(settings);
    // The null provider answers NOT_INITIALIZED, which tells it apart from a local provider turned
    // off by its setting, whose answer is ANALYTICS_DISABLED.
    EXPECT_EQ(analytics->CustomEvent("Gems", {{"increment", 5}}), Result::NOT_INITIALIZED);
    EXPECT_STREQ(Analytics::ResultName(Result::NOT_INITIALIZED), "NOT_INITIALIZED");
    engine->Frame();
    EXPECT_FALSE(std::filesystem::exists(folders.state / LocalAnalytics::JOURNAL));
}

} // namespace
