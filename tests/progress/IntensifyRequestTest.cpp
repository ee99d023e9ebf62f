// The merchandise claim posted to a service of the test's own on loopback: what is
// sent, which replies redeem the claim, what is never sent or logged.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/loop/Routine.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LoopbackHttpServer.h"
#include "progress/EconomyFixture.h"

using engine::LogCapture;
using game::ShopData;
using testsupport::LoopbackHttpServer;
using testsupport::ScriptedReply;

namespace {

// Letters and digits, as the service issues them; never expected in a log.
constexpr const char* TOKEN = "Tk7GmQ2xWv9LpR4sNb6YhC3dJf8ZaE5uKq1oXi0tMw2eHr7gUy4nBc9VzS3l";

class IntensifyRequestTest : public economytest::EconomyFixture {
protected:
    // The frame after the wait hands over replies still queued while the store and settings of
    // this test are in place; only then does the base class take them away.
    void TearDown() override {
        engine::HttpClient::WaitForAll();
        engine->Frame();
        EconomyFixture::TearDown();
    }

    // Host and token are passed separately so that a case can leave out just one of them. The
    // settings are put back by the base class's TearDown.
    void Configure(const std::string& host, const std::string& token = TOKEN, double timeout = 5) {
        engine::Settings settings = engine::Settings::Current();
        settings.Set(ShopData::MERCHANDISE_HOST_SETTING, host, true);
        settings.Set(ShopData::MERCHANDISE_TOKEN_SETTING, token, true);
        settings.Set(ShopData::MERCHANDISE_TIMEOUT_SETTING, timeout);
        engine::Settings::SetCurrent(settings);
    }
    // The bare address without a path; the request adds /reward/add itself.
    static std::string Host(const LoopbackHttpServer& server) { return server.Url(""); }

    // The claim has to exist before an address can be put on it. The address is not checked here,
    // so bad ones can be stored too and are refused only when the request runs.
    static void PendingClaim(const std::string& email) {
        ShopData::IntensifyRedeemItem("shirt-red", "tx-991");
        ShopData::IntensifySetEmail(email);
    }

    /// Runs the request on a fresh host object, lets the worker finish and hands the
    /// reply over.
    testsupport::Recorder* Post() {
        testsupport::Recorder* host = MakeRecorder("Poster");
        host->StartRoutine(ShopData::ItensifyRequest());
        // The request starts with the routine, so no frame is needed before this wait. The reply
        // then sits in the main-thread queue until the next frame gives it to the routine.
        engine::HttpClient::WaitForAll();
        engine->Frame();
        return host;
    }

    /// The claim as the next run reads it back.
    ShopData::IntensifyItemToRedeem StoredClaim() {
        // The restart drops the claim held in memory and reopens the file, so the result shows
        // what was really saved and not what the test had just set.
        Restart();
        ShopData::Load();
        EXPECT_TRUE(ShopData::intensifyItemToRedeem.has_value());
        // An empty claim stands in when none was stored, so the calling test goes on to report its
        // own failures instead of reading an empty optional.
        return ShopData::intensifyItemToRedeem.value_or(ShopData::IntensifyItemToRedeem{});
    }
};

TEST_F(IntensifyRequestTest, PostsTheClaimWithItsHeaderAndMembersInOrderAndLogsNoSecret) {
    LoopbackHttpServer server({{200, "OK", {}, R"({"confirmation_id":"c-42"})"}});
    Configure(Host(server));
    // The ö takes two bytes in UTF-8 and the 例 three, yet the body below has one question mark for
    // each: what is replaced is the character, not the byte.
    PendingClaim("j\xC3\xB6rg@\xE4\xBE\x8B.de"); // "jörg@例.de"
    LogCapture log;
    Post();

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/reward/add");
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/json");
    // Compared as one string, so the order of the members and the absence of spaces are checked
    // along with their values.
    EXPECT_EQ(requests[0].body, std::string(R"({"authtoken":")") + TOKEN +
                                    R"(","email":"j?rg@?.de","transaction_id":"tx-991",)"
                                    R"("transaction_platform":"android"})");

    EXPECT_TRUE(log.Contains("Send request to intensify"));
    EXPECT_EQ(log.Count("Reply: status 200, confirmation_id present"), 1u);
    EXPECT_TRUE(log.Contains("Sucess!! Transaction complete"));
    // The piece "rg@" occurs in the address both as typed and as sent with question marks, so
    // either form would be caught in the log.
    for (const std::string& secret : {std::string(TOKEN), std::string("127.0.0.1"), std::string("c-42"),
                                     std::string("tx-991"), std::string("rg@")})
        EXPECT_FALSE(log.Contains(secret)) << secret << " was logged:\n" << log.Text();
}

struct ReplyCase {
    const char* name;
    ScriptedReply reply;
    bool redeemed;
    const char* logged;
};

class IntensifyReplies : public IntensifyRequestTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(IntensifyReplies, OnlyAConfirmedSuccessRedeemsAndForgetsTheAddress) {
    const ReplyCase& c = GetParam();
    LoopbackHttpServer server({c.reply});
    // The short timeout keeps the NoReply case from holding up the run.
    Configure(Host(server), TOKEN, 0.5);
    PendingClaim("ada@example.org");
    LogCapture log;
    Post();

    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    // Every text contains the empty string, so an empty body would always seem to be logged; a
    // control character takes its place in that case.
    EXPECT_FALSE(log.Contains(c.reply.body.empty() ? "\x01" : c.reply.body)) << "the reply's body is never logged";
    ASSERT_TRUE(ShopData::intensifyItemToRedeem.has_value());
    EXPECT_EQ(ShopData::intensifyItemToRedeem->hasBeenRedeemed, c.redeemed);
    // The same result is checked again after a restart, since a claim redeemed only in memory
    // would be offered again by the next run. Transaction and item must survive either way.
    const ShopData::IntensifyItemToRedeem stored = StoredClaim();
    EXPECT_EQ(stored.hasBeenRedeemed, c.redeemed);
    EXPECT_EQ(stored.email, c.redeemed ? "" : "ada@example.org") << "a pending claim keeps its address for a resend";
    EXPECT_EQ(stored.transactionId, "tx-991");
    EXPECT_EQ(stored.itemId, "shirt-red");
}

// Redeeming takes both a success status and a confirmation_id that is non-empty text. A 500 with
// an id fails on the first, while 200 with "" or with the number 17 fails on the second. A
// connection that brings no reply is logged as status 0.
INSTANTIATE_TEST_SUITE_P(
    Replies, IntensifyReplies,
    ::testing::Values(
        ReplyCase{"Confirmed", {200, "OK", {}, R"({"status":"ok","confirmation_id":"c-7","n":3})"}, true,
                  "Sucess!! Transaction complete"},
        ReplyCase{"CreatedConfirmed", {201, "Created", {}, R"({"confirmation_id":"c-8"})"}, true,
                  "Reply: status 201, confirmation_id present"},
        ReplyCase{"EmptyObject", {200, "OK", {}, "{}"}, false, "confirmation_id was not in return json"},
        ReplyCase{"EmptyBody", {200, "OK", {}, ""}, false, "confirmation_id was not in return json"},
        ReplyCase{"NotJson", {200, "OK", {}, "<html>thanks</html>"}, false, "confirmation_id was not in return json"},
        ReplyCase{"EmptyId", {200, "OK", {}, R"({"confirmation_id":""})"}, false,
                  "Reply: status 200, confirmation_id missing"},
        ReplyCase{"IdNotText", {200, "OK", {}, R"({"confirmation_id":17})"}, false,
                  "confirmation_id was not in return json"},
        ReplyCase{"ErrorStatusWithAnId", {500, "Server Error", {}, R"({"confirmation_id":"c-9"})"}, false,
                  "Reply: status 500, confirmation_id present"},
        ReplyCase{"NoReply", {200, "OK", {}, "", true, true}, false, "Reply: status 0, confirmation_id missing"}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// The host is only a flag because the server's address isn't known until the test has started it.
// Token and email are strings that own their text, as the overlong address is put together at run
// time.
struct UnsentCase {
    const char* name;
    bool withHost;
    std::string token;
    std::string email;
    const char* logged;
};

class IntensifyUnsent : public IntensifyRequestTest, public ::testing::WithParamInterface<UnsentCase> {};

TEST_P(IntensifyUnsent, NothingIsSent) {
    const UnsentCase& c = GetParam();
    LoopbackHttpServer server({{200, "OK", {}, R"({"confirmation_id":"c-1"})"}});
    Configure(c.withHost ? Host(server) : "", c.token);
    PendingClaim(c.email);
    LogCapture log;
    Post();
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    EXPECT_FALSE(ShopData::intensifyItemToRedeem->hasBeenRedeemed);
}

// Each case has a single defect and is otherwise good, so the logged reason can only come from
// that defect. TooLong has 250 letters and "@b.cd", 255 characters in all, with nothing else wrong
// in its form.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntensifyUnsent,
    ::testing::Values(
        UnsentCase{"NoHost", false, TOKEN, "ada@example.org", "not configured"},
        UnsentCase{"NoToken", true, "", "ada@example.org", "not configured"},
        UnsentCase{"TokenNotLettersAndDigits", true, "abc\"}", "ada@example.org", "not letters and digits"},
        UnsentCase{"NoAt", true, TOKEN, "ada.example.org", "not a valid e-mail address"},
        UnsentCase{"TwoAts", true, TOKEN, "ada@home@example.org", "not a valid e-mail address"},
        UnsentCase{"NothingBeforeTheAt", true, TOKEN, "@example.org", "not a valid e-mail address"},
        UnsentCase{"NothingAfterTheAt", true, TOKEN, "ada@", "not a valid e-mail address"},
        UnsentCase{"ControlCharacter", true, TOKEN, "ada@exam\nple.org", "not a valid e-mail address"},
        UnsentCase{"TooLong", true, TOKEN, std::string(250, 'a') + "@b.cd", "not a valid e-mail address"},
        UnsentCase{"Empty", true, TOKEN, "", "not a valid e-mail address"}),
    [](const ::testing::TestParamInfo<UnsentCase>& info) { return std::string(info.param.name); });

TEST_F(IntensifyRequestTest, ARedeemedOrMissingClaimSendsNothing) {
    LoopbackHttpServer server({{200, "OK", {}, R"({"confirmation_id":"c-1"})"}});
    Configure(Host(server));
    // Posts with no claim at all, as the store is new for each test. The second Post finds a claim
    // that is already finalised, and the one count at the end covers both.
    Post();
    PendingClaim("ada@example.org");
    ShopData::IntensifyFinalizeRequest();
    Post();
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(IntensifyRequestTest, OneClaimIsPostedAtATime) {
    // The same script as the NoReply case: the connection is made but no usable reply comes, and
    // the timeout of 0.5 ends the wait.
    LoopbackHttpServer server({{200, "OK", {}, "", true, true}});
    Configure(Host(server), TOKEN, 0.5);
    PendingClaim("ada@example.org");
    LogCapture log;
    MakeRecorder("First")->StartRoutine(ShopData::ItensifyRequest());
    // Already true without a frame having run, which is what lets the second routine be turned
    // away even when it starts right behind the first.
    EXPECT_TRUE(ShopData::IsIntensifyPosting());
    MakeRecorder("Second")->StartRoutine(ShopData::ItensifyRequest());
    engine::HttpClient::WaitForAll();
    engine->Frame();
    // The mark is cleared after a failed post too; if it stayed set, the claim could not be sent
    // again in this process.
    EXPECT_FALSE(ShopData::IsIntensifyPosting());
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_TRUE(log.Contains("already being sent"));
}

TEST_F(IntensifyRequestTest, AReplyAfterItsHostIsGoneLeavesTheClaimPending) {
    LoopbackHttpServer server({{200, "OK", {}, R"({"confirmation_id":"c-5"})"}});
    Configure(Host(server));
    PendingClaim("ada@example.org");
    LogCapture log;
    testsupport::Recorder* host = MakeRecorder("Poster");
    host->StartRoutine(ShopData::ItensifyRequest());
    engine::HttpClient::WaitForAll(); // the reply waits in the main-thread queue
    // The whole object goes, and its routine with it, before a frame could deliver the reply. The
    // two frames after this let the destruction and the queued reply both take their course.
    engine::GameObject::Destroy(&host->Owner());
    engine->Frame();
    engine->Frame();
    EXPECT_EQ(server.Connections(), 1);
    // Spelled as in the logged message; with any other spelling this check would pass whatever was
    // logged.
    EXPECT_FALSE(log.Contains("Sucess"));
    EXPECT_FALSE(StoredClaim().hasBeenRedeemed);
}

} // namespace
