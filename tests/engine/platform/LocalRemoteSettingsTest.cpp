/*
 * Drives the settings provider that takes its values from a JSON file or a web address. A test
 * writes or serves a source, starts the provider, then runs engine frames by hand, because loading
 * and notification happen in frames and not inside calls. Results are read back through the typed
 * getters, a counter of update events, the captured log and the journal. Checks are timed in real
 * seconds, so the frame counts in the tests are chosen against the check interval. The source must
 * be in place before the first frame, which is when it is first read or requested.
 */
#include "engine/platform/LocalRemoteSettings.h"

#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LoopbackHttpServer.h"
#include "engine/platform/NullRemoteSettings.h"
#include "engine/platform/Settings.h"
#include "engine/platform/StandInFixture.h"

using engine::LocalRemoteSettings;
using engine::LogCapture;
using engine::RemoteSettings;

namespace {

namespace fs = std::filesystem;

// Resumes one character after each hit, so overlapping matches count too: "aa" is found twice in
// "aaa". The tests need the number and not mere presence, to show that a failure is logged once
// and not at every check.
size_t Count(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

// At 60 frames a second this is 30 frames, so a run of 31 is sure to contain a check.
constexpr double CHECK_SECONDS = 0.5;
// Headless frames are 1/60 s of real time: one check interval and a frame to spare.
constexpr int FRAMES_PER_CHECK = 31;

class LocalRemoteSettingsTest : public standintest::StandInFixture {
protected:
    void SetUp() override {
        StandInFixture::SetUp();
        file = folders.config / "remote.json";
    }
    // The provider is destroyed while the engine still exists, then requests in flight are waited
    // for, and only then does the base fixture take its own parts down.
    void TearDown() override {
        remote.reset();
        engine::HttpClient::WaitForAll();
        StandInFixture::TearDown();
    }

    // Each write moves the modification time on, as a later edit would.
    void WriteSource(const std::string& text) {
        // The temporary stream closes at the end of this statement. The time has to be set after
        // that, or the write itself would move it back to the present.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        // The growing offset keeps quick edits apart: the first write is stamped one second ahead,
        // the second two, so two writes within one clock tick still get different times.
        fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(++edits));
    }

    // Builds the provider with the short check interval and counts its updates. No test runs more
    // than a few seconds of frames, so the 60 second refresh never comes due by itself.
    void Start(const std::string& source) {
        LocalRemoteSettings::Options options;
        options.source = source;
        options.checkSeconds = CHECK_SECONDS;
        options.refreshSeconds = 60;
        remote = std::make_unique<LocalRemoteSettings>(options, folders.config);
        // Attaching after construction loses nothing, since the first load is not announced before
        // a frame runs. The listener holds this fixture, so the provider must not outlive it.
        remote->updated.AddListener([this] { ++updates; });
    }

    fs::path file;
    int edits = 0;
    int updates = 0;
    std::unique_ptr<LocalRemoteSettings> remote;
};

// Callers have to live with their fallbacks at first: the same read gives 2 before the frame and 4
// after it.
TEST_F(LocalRemoteSettingsTest, ValuesArriveInTheNextFrameNotInsideTheCall) {
    WriteSource(R"({"endessDeadsAdFrequency": 4, "isChristmas": true})");
    Start("remote.json"); // relative to the config folder
    EXPECT_EQ(remote->SourceFile(), file);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(remote->GetInt("endessDeadsAdFrequency", 2), 2);

    engine->Frame();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(remote->GetInt("endessDeadsAdFrequency", 2), 4);
    EXPECT_TRUE(remote->GetBool("isChristmas", false));
    EXPECT_EQ(remote->Keys(), (std::vector<std::string>{"endessDeadsAdFrequency", "isChristmas"}));
    EXPECT_EQ(JournalEvents(LocalRemoteSettings::JOURNAL), (std::vector<std::string>{"updated"}));
}

// Three whole intervals pass over an untouched file without an update, so the event stands for a
// change and not for a check.
TEST_F(LocalRemoteSettingsTest, FileIsReadAgainOnlyAfterItChanges) {
    WriteSource(R"({"level": 1})");
    Start(file.string());
    engine->Frame();
    ASSERT_EQ(updates, 1);

    engine->RunFrames(3 * FRAMES_PER_CHECK); // unchanged: no new update
    EXPECT_EQ(updates, 1);

    // A look now (still unchanged), so the next one is a whole interval away.
    remote->Refresh();
    engine->Frame();
    EXPECT_EQ(updates, 1);
    WriteSource(R"({"level": 2, "extra": false})");
    // 28 frames are about 0.47 s, short of the 0.5 s interval that began with the look above, so
    // the old value must still be there. The three frames that follow bring the total to 31 and
    // past the check.
    engine->RunFrames(FRAMES_PER_CHECK - 3);
    EXPECT_EQ(remote->GetInt("level"), 1);
    engine->RunFrames(3);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(remote->GetInt("level"), 2);
    EXPECT_TRUE(remote->HasKey("extra"));

    // A value that disappears from the file goes back to its default.
    WriteSource(R"({"extra": true})");
    engine->RunFrames(FRAMES_PER_CHECK);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(remote->GetInt("level", 7), 7);
}

// A failed read is not an update: the last good values stay, and the counter moves again only when
// a readable object is back.
TEST_F(LocalRemoteSettingsTest, BadOrMissingFileKeepsTheValuesAndIsLoggedOnce) {
    WriteSource(R"({"level": 1})");
    Start(file.string());
    engine->Frame();
    LogCapture log;

    WriteSource("{ not json");
    engine->RunFrames(3 * FRAMES_PER_CHECK);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(remote->GetInt("level"), 1);
    // About three checks saw the same broken text, yet there is one message. A version that failed
    // is not reported again until the file changes.
    EXPECT_EQ(Count(log.Text(), "malformed JSON"), 1u);

    // This text parses, but its top level is an array with no keys to look up, so it is refused
    // with a message of its own.
    WriteSource(R"([1, 2])");
    engine->RunFrames(FRAMES_PER_CHECK);
    EXPECT_EQ(Count(log.Text(), "not a JSON object"), 1u);

    fs::remove(file);
    engine->RunFrames(3 * FRAMES_PER_CHECK);
    EXPECT_EQ(Count(log.Text(), "cannot read"), 1u);
    EXPECT_EQ(remote->GetInt("level"), 1);

    WriteSource(R"({"level": 5})"); // back again
    engine->RunFrames(FRAMES_PER_CHECK);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(remote->GetInt("level"), 5);
    // One entry for each change of outcome, not for each check: the three kinds of failure stand
    // between the two good loads.
    EXPECT_EQ(JournalEvents(LocalRemoteSettings::JOURNAL),
              (std::vector<std::string>{"updated", "failed", "failed", "failed", "updated"}));
}

// A refresh skips the wait for the interval but not the wait for a frame. One frame is far below
// the 30 that a timed check needs, so the new value can only come from the request.
TEST_F(LocalRemoteSettingsTest, RefreshLooksAtTheFileInTheNextFrame) {
    WriteSource(R"({"level": 1})");
    Start(file.string());
    engine->Frame();
    WriteSource(R"({"level": 2})");
    remote->Refresh();
    EXPECT_EQ(remote->GetInt("level"), 1);
    engine->Frame();
    EXPECT_EQ(remote->GetInt("level"), 2);
    EXPECT_EQ(updates, 2);
}

// The expected answers of the three getters for one key. No value in the file is -1, so -1 always
// means that the fallback was given.
struct ReadCase {
    const char* key;
    int64_t asInt;   // with fallback -1
    bool asBool;     // with fallback false
    double asFloat;  // with fallback -1
};

// Values are not converted between kinds: 1 is no bool, true is no number and "7" is no integer.
// Numbers are judged by value, so 4.0 reads as the integer 4 while 2.5 does not. The big one is
// 2^64 - 1, too large for int64_t, and is readable only as a float.
TEST_F(LocalRemoteSettingsTest, TypedReadsAnswerTheFallbackForOtherTypes) {
    WriteSource(R"({"int": 3, "whole": 4.0, "half": 2.5, "yes": true, "one": 1, "text": "7",
                    "big": 18446744073709551615, "object": {"a": 1}, "null": null})");
    Start(file.string());
    engine->Frame();
    const ReadCase cases[] = {
        {"int", 3, false, 3.0},     {"whole", 4, false, 4.0}, {"half", -1, false, 2.5},
        {"yes", -1, true, -1},      {"one", 1, false, 1.0},   {"text", -1, false, -1},
        {"big", -1, false, 18446744073709551615.0}, {"object", -1, false, -1},
        {"null", -1, false, -1},    {"absent", -1, false, -1},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(remote->GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(remote->GetBool(c.key, false), c.asBool);
        EXPECT_DOUBLE_EQ(remote->GetFloat(c.key, -1), c.asFloat);
    }
    EXPECT_EQ(remote->GetString("text"), "7");
    EXPECT_EQ(remote->GetString("int", "none"), "none");
}

TEST_F(LocalRemoteSettingsTest, AddressIsFetchedAndAnsweredOnTheMainThread) {
    testsupport::LoopbackHttpServer server({{200, "OK", {{"Content-Type", "application/json"}}, R"({"isChristmas": true})"}});
    Start(server.Url("/settings?key=abc123"));
    EXPECT_TRUE(remote->IsWebSource());
    engine->Frame(); // sends the request
    // Lets the reply finish while no frame is running. The counter still being 0 afterwards shows
    // that completion alone notifies nobody.
    engine::HttpClient::WaitForAll();
    EXPECT_EQ(updates, 0);
    engine->Frame(); // the reply is handed over
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(remote->GetBool("isChristmas"));
    const auto requests = server.Requests();
    // Exactly one request also shows that the second frame, which delivered the reply, did not
    // fetch again.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/settings?key=abc123");
    // The address may carry a key: it stays out of the journal.
    EXPECT_EQ(JournalText(LocalRemoteSettings::JOURNAL).find("abc123"), std::string::npos);
}

// An error status makes the fetch fail whatever the body holds. No update is announced, so
// listeners never run for values that did not arrive.
TEST_F(LocalRemoteSettingsTest, FailedFetchKeepsTheDefaults) {
    testsupport::LoopbackHttpServer server({{500, "Internal Server Error", {}, "oops"}});
    LogCapture log;
    Start(server.Url("/settings"));
    engine->Frame();
    engine::HttpClient::WaitForAll();
    engine->Frame();
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(remote->HasKey("isChristmas"));
    EXPECT_TRUE(log.Contains("Remote settings: fetch failed"));
    EXPECT_EQ(JournalEvents(LocalRemoteSettings::JOURNAL), (std::vector<std::string>{"failed"}));
}

// Both providers feed one counter, and both are asked to refresh before the frames run, so a
// single stray update from either would show.
TEST_F(LocalRemoteSettingsTest, NoSourceAndNullProviderNeverUpdate) {
    engine::Settings settings;
    settings.Set("services.provider", "null");
    auto null = RemoteSettings::Create(settings);
    EXPECT_NE(dynamic_cast<engine::NullRemoteSettings*>(null.get()), nullptr);
    int nullUpdates = 0;
    null->updated.AddListener([&] { ++nullUpdates; });
    null->Refresh();

    settings.Set("services.provider", "local");
    settings.Set("services.remoteSettings.source", "");
    auto empty = RemoteSettings::Create(settings);
    EXPECT_NE(dynamic_cast<LocalRemoteSettings*>(empty.get()), nullptr);
    empty->updated.AddListener([&] { ++nullUpdates; });
    empty->Refresh();

    engine->RunFrames(2 * FRAMES_PER_CHECK);
    EXPECT_EQ(nullUpdates, 0);
    EXPECT_EQ(null->GetInt("endessDeadsAdFrequency", 2), 2);
    EXPECT_TRUE(empty->GetBool("isForcingsUsersThroughShopInCampaign", true));
}

// The provider named for this one service wins over the general one, which is set to null here.
// The relative file name is found in the config folder, as it is when the options are filled in by
// hand.
TEST_F(LocalRemoteSettingsTest, CreateReadsTheSourceAndIntervalsFromTheSettings) {
    WriteSource(R"({"level": 9})");
    engine::Settings settings;
    settings.Set("services.provider", "null");
    settings.Set("services.remoteSettings.provider", "local");
    settings.Set("services.remoteSettings.source", "remote.json");
    settings.Set("services.remoteSettings.checkSeconds", 1);
    auto created = RemoteSettings::Create(settings);
    ASSERT_NE(dynamic_cast<LocalRemoteSettings*>(created.get()), nullptr);
    engine->Frame();
    EXPECT_EQ(created->GetInt("level"), 9);
}

} // namespace
