// The app-backend stand-ins: answers that come later (never inside the call), the
// dependency check, analytics journaling, and the remote configuration from a file
// or over HTTP (a server of the test's own on loopback) with its honest failures,
// cache, throttle and typed reads.
#include "engine/platform/AppBackend.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/net/LoopbackHttpServer.h"
#include "engine/platform/LocalAppBackend.h"
#include "engine/platform/NullAppBackend.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "support/EngineTest.h"
#include "support/TempFolder.h"

using engine::AppBackend;
using engine::Json;
using engine::LocalAppBackend;
using engine::LogCapture;
using engine::NullAppBackend;
using testsupport::LoopbackHttpServer;
using testsupport::ScriptedReply;
using FetchStatus = engine::AppBackend::FetchStatus;
using FailureReason = engine::AppBackend::FailureReason;
using Source = engine::AppBackend::Value::Source;
using Keys = std::vector<std::string>;

namespace {

// Epoch second 1700000000 is 2023-11-14 22:13:20 UTC. Two tests spell that moment out as text
// (22:13:20, and 22:14:20 for a 60-second throttle), so another value here means changing those
// strings too.
const AppBackend::TimePoint START = AppBackend::TimePoint(std::chrono::seconds(1700000000));

// The members are out of alphabetical order, so a parser that sorted them would fail the key order
// check. The set also mixes plain numbers, a number held in a string, and a nested object that has
// to come back as JSON text.
const char* const CONFIG = R"({
    "zeta": 1,
    "NumberPassLevelShowAds": "3",
    "alpha": "from the file",
    "Ad_Settings": {"DelayBeforeFirstFS": 10},
    "percentBuffHealth": 0.2
})";

// Gives a test its own state and config folders, a clock that moves only when the test assigns
// now, and one backend. FetchNow and ActivateNow wrap the asynchronous calls: they check that no
// answer comes inside the call, run one frame, and return what the callback received.
class AppBackendTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The current folders are shared by the whole process, so they are kept here and put back
        // in TearDown. The copy changes only state and config; the other folders stay as they
        // were.
        previousFolders = engine::Paths::Current();
        engine::Folders folders = previousFolders;
        folders.state = temporary.root / "state";
        folders.config = temporary.root / "config";
        std::filesystem::create_directories(folders.state);
        std::filesystem::create_directories(folders.config);
        engine::Paths::SetCurrent(folders);
    }
    void TearDown() override {
        // The order matters: the backend goes while the engine and the fixture's clock still
        // exist, then running requests finish, then one frame hands out what they left. Restoring
        // the folders earlier would let late work see the real ones.
        backend.reset();
        engine::HttpClient::WaitForAll();
        engine->Frame(); // hand over anything still in flight, to nobody
        engine::Paths::SetCurrent(previousFolders);
        EngineTest::TearDown();
    }

    // Builds a local backend and stores it in the fixture, so the returned reference is good only
    // until backend is replaced or reset. With the default throttle of 0 a test can fetch
    // repeatedly without being refused.
    LocalAppBackend& MakeLocal(std::string source, double throttleSeconds = 0, bool secret = false) {
        LocalAppBackend::Options options;
        options.source = std::move(source);
        options.sourceIsSecret = secret;
        options.throttleSeconds = throttleSeconds;
        // The clock reads now at the moment it is asked, so a test moves time by assigning now
        // after the backend was made. It captures the fixture, which therefore has to outlive the
        // backend.
        options.clock = [this] { return now; };
        auto local = std::make_unique<LocalAppBackend>(std::move(options));
        // Taken before the move below empties local; the object itself stays where it is on the
        // heap, so the reference still holds afterwards.
        LocalAppBackend& result = *local;
        backend = std::move(local);
        return result;
    }

    // Writes into the config folder, which is where a relative source is looked up. A second call
    // with the same name replaces the text, which is how the cache test changes the configuration
    // between two fetches.
    std::filesystem::path WriteConfig(const std::string& text, const std::string& name = "remote.json") {
        return temporary.Write("config/" + name, text);
    }

    /// Fetches, checks nothing came inside the call, and answers after one frame.
    AppBackend::FetchInfo FetchNow(double cacheAge = 0) {
        int answers = 0;
        AppBackend::FetchInfo seen;
        // The callback writes to locals of this function, so the answer has to arrive in the
        // single frame below, before they go out of scope.
        backend->Fetch(cacheAge, [&](const AppBackend::FetchInfo& info) {
            ++answers;
            seen = info;
        });
        EXPECT_EQ(answers, 0) << "nothing inside the call";
        // PENDING holds for every outcome until the frame runs, also for answers that need no
        // reading, such as a cached or throttled one or the null provider's failure.
        EXPECT_EQ(backend->LastFetch().status, FetchStatus::PENDING);
        // A request to an address runs beside the engine's frames. Waiting for it here makes one
        // frame enough to deliver the answer, so the count below can be exactly 1 for files and
        // addresses alike.
        engine::HttpClient::WaitForAll();
        engine->Frame();
        EXPECT_EQ(answers, 1);
        return seen;
    }

    // Returns the backend's own verdict: true when fetched values newly took effect, false when
    // nothing was waiting, for example after a failed fetch or on a second activation.
    bool ActivateNow() {
        int answers = 0;
        bool activated = false;
        backend->Activate([&](bool result) {
            ++answers;
            activated = result;
        });
        EXPECT_EQ(answers, 0) << "nothing inside the call";
        engine->Frame();
        EXPECT_EQ(answers, 1);
        return activated;
    }

    // Turns a failed read into a visible marker, so one comparison covers both the presence of a
    // key and its text.
    std::string Text(const std::string& key) const {
        std::string out;
        return backend->GetValue(key).ReadText(out) ? out : "(none)";
    }

    // Parses one JSON document per line, oldest first. A journal that was never created gives an
    // empty list rather than an error.
    std::vector<Json> JournalLines() const {
        std::vector<Json> lines;
        std::ifstream in(engine::Paths::Current().state / LocalAppBackend::JOURNAL);
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return lines;
    }
    // Reads the journal unparsed, so a search for a secret covers keys, values and whatever else
    // was written, not just the fields a test thinks of.
    std::string JournalText() const {
        std::ifstream in(engine::Paths::Current().state / LocalAppBackend::JOURNAL);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Declared first and so destroyed last: the folders are still on disk while the other members
    // go away.
    testsupport::TempFolder temporary;
    engine::Folders previousFolders;
    AppBackend::TimePoint now = START;
    std::unique_ptr<AppBackend> backend;
};

// ---- null provider -------------------------------------------------------------------

TEST_F(AppBackendTest, NullAnswersUnavailableAndFailsFetchesHonestly) {
    backend = std::make_unique<NullAppBackend>();
    int checks = 0;
    // Starts at the opposite of the expected answer, so the check below passes only if the
    // callback really wrote it.
    AppBackend::DependencyStatus status = AppBackend::DependencyStatus::AVAILABLE;
    backend->CheckDependencies([&](AppBackend::DependencyStatus answer) {
        ++checks;
        status = answer;
    });
    EXPECT_EQ(checks, 0);
    engine->Frame();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(status, AppBackend::DependencyStatus::UNAVAILABLE);

    // The event is accepted without complaint but leaves no trace; the last check of this test
    // makes sure that no journal file appeared.
    backend->LogEvent("Load_Scene", {{"scene", "Map"}});
    backend->SetDefaults({{"NumberPassLevelShowAds", 3}});
    const AppBackend::FetchInfo info = FetchNow();
    EXPECT_EQ(info.status, FetchStatus::FAILURE);
    EXPECT_EQ(info.failureReason, FailureReason::ERROR);
    EXPECT_EQ(info.failureText, NullAppBackend::NO_BACKEND_TEXT);
    // A default time point means that no fetch has ever succeeded.
    EXPECT_EQ(info.fetchTime, AppBackend::TimePoint{});
    EXPECT_FALSE(ActivateNow());
    // Defaults work without a real backend: the integer 3 set above is found with source DEFAULT
    // and reads as the text "3".
    EXPECT_EQ(backend->GetValue("NumberPassLevelShowAds").source, Source::DEFAULT);
    EXPECT_EQ(Text("NumberPassLevelShowAds"), "3");
    EXPECT_FALSE(std::filesystem::exists(engine::Paths::Current().state / LocalAppBackend::JOURNAL));
}

// ---- local provider: dependencies and analytics -----------------------------------------

TEST_F(AppBackendTest, LocalDependenciesAreAvailableInTheNextFrame) {
    // An empty source will do here, because neither the dependency check nor analytics reads the
    // remote configuration.
    MakeLocal("");
    std::vector<AppBackend::DependencyStatus> answers;
    backend->CheckDependencies([&](AppBackend::DependencyStatus answer) { answers.push_back(answer); });
    EXPECT_TRUE(answers.empty());
    engine->Frame();
    EXPECT_EQ(answers, std::vector<AppBackend::DependencyStatus>{AppBackend::DependencyStatus::AVAILABLE});
    EXPECT_STREQ(AppBackend::DependencyStatusName(answers[0]), "AVAILABLE");
}

TEST_F(AppBackendTest, AnalyticsEventsAreJournaledWithTypedParametersInOrder) {
    MakeLocal("");
    LogCapture log;
    // The names are not in alphabetical order, so sorting would show. 1 << 40 is 1099511627776,
    // which does not fit in 32 bits, so a narrowed integer would show as well.
    backend->LogEvent("fist_install", {{"version", "0.1.0"}, {"big", int64_t{1} << 40}, {"ratio", 0.25}, {"count", 7}});
    // A nameless event is not sent on, yet it still takes a journal line that carries the reason
    // under "dropped". That is why two lines are expected below.
    backend->LogEvent("", {{"scene", "Map"}});
    EXPECT_TRUE(log.Contains("without a name is dropped"));

    const std::vector<Json> lines = JournalLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["call"], "LogEvent");
    EXPECT_EQ(lines[0]["name"], "fist_install");
    const Json& parameters = lines[0]["parameters"];
    Keys names;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) names.push_back(it.key());
    EXPECT_EQ(names, (Keys{"version", "big", "ratio", "count"}));
    EXPECT_TRUE(parameters["version"].is_string());
    EXPECT_EQ(parameters["big"].get<int64_t>(), int64_t{1} << 40);
    EXPECT_TRUE(parameters["ratio"].is_number_float());
    EXPECT_TRUE(parameters["count"].is_number_integer());
    EXPECT_EQ(lines[1]["dropped"], "no name");
}

// ---- remote configuration from a file -----------------------------------------------------

TEST_F(AppBackendTest, AFileFetchKeepsMemberOrderAndWaitsForActivation) {
    WriteConfig(CONFIG);
    MakeLocal("remote.json"); // relative: from the config folder
    // alpha exists in both the defaults and the file, onlyDefault in the defaults alone. Between
    // them they show which side wins before and after activation.
    backend->SetDefaults({{"alpha", "default"}, {"onlyDefault", 7}});
    EXPECT_EQ(backend->LastFetch().status, FetchStatus::NONE);

    const AppBackend::FetchInfo info = FetchNow();
    EXPECT_EQ(info.status, FetchStatus::SUCCESS);
    EXPECT_EQ(info.failureReason, FailureReason::NONE);
    EXPECT_FALSE(info.fromCache);
    // The time comes from the injected clock, so it can be compared exactly instead of within a
    // tolerance.
    EXPECT_EQ(info.fetchTime, START);
    EXPECT_EQ(backend->LastFetch().fetchTime, START);
    EXPECT_EQ(Text("alpha"), "default") << "fetched values wait for Activate";
    EXPECT_EQ(Text("zeta"), "(none)");

    EXPECT_TRUE(ActivateNow());
    // Remote keys come first in file order, followed by the defaults that the file does not
    // override. alpha is in both and is listed once, at its remote place.
    EXPECT_EQ(backend->Keys(), (Keys{"zeta", "NumberPassLevelShowAds", "alpha", "Ad_Settings", "percentBuffHealth",
                                     "onlyDefault"}));
    EXPECT_EQ(backend->GetValue("alpha").source, Source::REMOTE);
    EXPECT_EQ(Text("alpha"), "from the file");
    EXPECT_EQ(backend->GetValue("onlyDefault").source, Source::DEFAULT);
    int64_t ads = 0;
    EXPECT_TRUE(backend->GetValue("NumberPassLevelShowAds").ReadInt64(ads));
    EXPECT_EQ(ads, 3);
    // The text is parsed again instead of compared as a string, so the spacing of the written JSON
    // does not matter.
    const std::optional<Json> group = engine::ParseJson(Text("Ad_Settings"));
    ASSERT_TRUE(group && group->is_object()) << "a nested object reads as its JSON text";
    EXPECT_EQ((*group)["DelayBeforeFirstFS"], 10);
    EXPECT_FALSE(ActivateNow()) << "nothing new to activate";
    EXPECT_EQ(AppBackend::FormatUtc(START), "2023-11-14 22:13:20 UTC");
}

// One stored value with the expected result of both numeric reads. asDouble and asInt count only
// when the matching flag is true, and intError only when the int read fails.
struct ReadCase {
    Json value;
    bool isDouble;
    double asDouble;
    bool isInt;
    int64_t asInt;
    const char* intError; ///< a fragment of the int read's error, "" when it reads
};

TEST_F(AppBackendTest, ValuesReadAsTextDoubleOrInt64WithAnExplicitOutcome) {
    // A text has to be a number from its first character on: " 5" and "" are refused, and so is
    // "nan". "1e3" reads as the double 1000 but not as an integer. 99999999999999999999 lies above
    // the int64 maximum of 9223372036854775807, so it reads as the double 1e20 while the int read
    // reports a range error, not a format error.
    const ReadCase cases[] = {
        {"42", true, 42, true, 42, ""},
        {42, true, 42, true, 42, ""},
        {"-7", true, -7, true, -7, ""},
        {0.2, true, 0.2, false, 0, "not a 64-bit integer"},
        {"1e3", true, 1000, false, 0, "not a 64-bit integer"},
        {"abc", false, 0, false, 0, "not a 64-bit integer"},
        {"", false, 0, false, 0, "not a 64-bit integer"},
        {" 5", false, 0, false, 0, "not a 64-bit integer"},
        {true, false, 0, false, 0, "'true' is not a 64-bit integer"},
        {"nan", false, 0, false, 0, "not a 64-bit integer"},
        {"99999999999999999999", true, 1e20, false, 0, "out of the 64-bit integer range"},
    };
    MakeLocal("");
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // Setting the same key again replaces the value of the previous case, and defaults need no
        // activation, so the read below sees this case at once.
        backend->SetDefaults({{"key", c.value}});
        const AppBackend::Value value = backend->GetValue("key");
        std::string text;
        EXPECT_TRUE(value.ReadText(text));
        // No case expects -1, here or for the integer below, so a read that reports success
        // without writing its result would be noticed.
        double number = -1;
        EXPECT_EQ(value.ReadDouble(number), c.isDouble);
        if (c.isDouble) {
            EXPECT_DOUBLE_EQ(number, c.asDouble);
        }
        int64_t integer = -1;
        std::string error;
        EXPECT_EQ(value.ReadInt64(integer, &error), c.isInt);
        if (c.isInt) EXPECT_EQ(integer, c.asInt);
        else EXPECT_NE(error.find(c.intError), std::string::npos) << error;
    }
    // An unknown key still yields a Value, with source NONE; the error appears only on reading it.
    // The error argument may be left out, as the two numeric reads show.
    const AppBackend::Value missing = backend->GetValue("missing");
    EXPECT_EQ(missing.source, Source::NONE);
    std::string text, error;
    double number = 0;
    int64_t integer = 0;
    EXPECT_FALSE(missing.ReadText(text, &error));
    EXPECT_EQ(error, "no such key");
    EXPECT_FALSE(missing.ReadDouble(number));
    EXPECT_FALSE(missing.ReadInt64(integer));
}

// One source that cannot be fetched. The fragment has to turn up both in the failure text given to
// the caller and in the log.
struct FailureCase {
    const char* name;
    const char* source;   ///< relative to the config folder
    const char* contents; ///< null: no file
    const char* fragment;
};

class RemoteConfigFailureTest : public AppBackendTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(RemoteConfigFailureTest, FailsHonestlyAndKeepsTheValues) {
    const FailureCase& c = GetParam();
    // Null contents leave the file unwritten, which covers both the empty source and the file that
    // does not exist.
    if (c.contents) WriteConfig(c.contents, c.source);
    MakeLocal(c.source);
    backend->SetDefaults({{"NumberPassLevelShowAds", 3}});
    LogCapture log;
    const AppBackend::FetchInfo info = FetchNow();
    EXPECT_EQ(info.status, FetchStatus::FAILURE);
    EXPECT_EQ(info.failureReason, FailureReason::ERROR);
    EXPECT_NE(info.failureText.find(c.fragment), std::string::npos) << info.failureText;
    EXPECT_EQ(backend->LastFetch().status, FetchStatus::FAILURE);
    // The failure is remembered in LastFetch, but the time stays at its default because it records
    // successes only.
    EXPECT_EQ(backend->LastFetch().fetchTime, AppBackend::TimePoint{});
    EXPECT_TRUE(log.Contains(c.fragment));
    // A failed fetch leaves nothing to activate, so the default set above remains the only key and
    // keeps its value.
    EXPECT_FALSE(ActivateNow());
    EXPECT_EQ(backend->Keys(), Keys{"NumberPassLevelShowAds"});
    EXPECT_EQ(Text("NumberPassLevelShowAds"), "3");
    Json answer;
    // Keeps the last FetchAnswered line and skips lines without an "event" member. If none is
    // found, answer stays null and the checks below fail.
    for (const Json& line : JournalLines())
        if (line.value("event", "") == "FetchAnswered") answer = line;
    EXPECT_EQ(answer["status"], "FAILURE");
    EXPECT_EQ(answer["reason"], "ERROR");
    EXPECT_EQ(answer["failure"], info.failureText);
}

// Balanced and well formed, but nested 100 levels deep; the parser is expected to refuse that
// depth as malformed. The string lives as long as the program, so the c_str() pointer stored in
// the case stays valid.
const std::string DEEP = std::string(100, '[') + std::string(100, ']');

// The name of a case becomes the end of the test's name, so it has to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, RemoteConfigFailureTest,
    testing::Values(FailureCase{"empty", "", nullptr, "no remote configuration source is set"},
                    FailureCase{"missing", "absent.json", nullptr, "cannot read the remote configuration file"},
                    FailureCase{"malformed", "bad.json", R"({"zeta": )", "malformed JSON"},
                    FailureCase{"array", "list.json", "[1, 2]", "not a JSON object"},
                    FailureCase{"deep", "deep.json", DEEP.c_str(), "malformed JSON"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(AppBackendTest, AFetchWithinTheCacheAgeAnswersFromTheCache) {
    WriteConfig(R"({"zeta": 1})");
    MakeLocal("remote.json");
    ASSERT_EQ(FetchNow().status, FetchStatus::SUCCESS);
    ASSERT_TRUE(ActivateNow());

    WriteConfig(R"({"zeta": 2})");
    // The last fetch is 10 seconds old and up to 3600 are accepted, so the changed file is not
    // read. The answer is a success with the old fetch time and brings nothing new to activate.
    now = START + std::chrono::seconds(10);
    AppBackend::FetchInfo info = FetchNow(3600);
    EXPECT_EQ(info.status, FetchStatus::SUCCESS);
    EXPECT_TRUE(info.fromCache);
    EXPECT_EQ(info.fetchTime, START) << "the cache is as old as the last fetch";
    EXPECT_FALSE(ActivateNow());
    EXPECT_EQ(Text("zeta"), "1");

    // Now the last fetch is 4000 seconds old, more than the 3600 accepted, so the file is read
    // again and zeta becomes 2.
    now = START + std::chrono::seconds(4000);
    info = FetchNow(3600);
    EXPECT_FALSE(info.fromCache);
    EXPECT_EQ(info.fetchTime, now);
    EXPECT_TRUE(ActivateNow());
    EXPECT_EQ(Text("zeta"), "2");

    now += std::chrono::seconds(1);
    EXPECT_FALSE(FetchNow(0).fromCache) << "a cache age of 0 always reads the source";
}

TEST_F(AppBackendTest, AFetchBeforeTheThrottleEndsIsThrottledUntilThen) {
    WriteConfig(R"({"zeta": 1})");
    // The first success at START closes the source for 60 seconds: a fetch at 10 seconds is
    // refused until 22:14:20, and one at 61 seconds goes through.
    MakeLocal("remote.json", 60);
    ASSERT_EQ(FetchNow().status, FetchStatus::SUCCESS);

    now = START + std::chrono::seconds(10);
    LogCapture log;
    // FetchNow passes a cache age of 0, so the cache cannot answer and the throttle decides.
    const AppBackend::FetchInfo info = FetchNow();
    EXPECT_EQ(info.status, FetchStatus::FAILURE);
    EXPECT_EQ(info.failureReason, FailureReason::THROTTLED);
    EXPECT_EQ(info.throttledEnd, START + std::chrono::seconds(60));
    EXPECT_EQ(info.fetchTime, START) << "the last successful fetch is still known";
    EXPECT_NE(info.failureText.find("throttled until 2023-11-14 22:14:20 UTC"), std::string::npos) << info.failureText;
    EXPECT_TRUE(ActivateNow()) << "the first fetch's values are still there to activate";

    now = START + std::chrono::seconds(61);
    EXPECT_EQ(FetchNow().status, FetchStatus::SUCCESS);
}

TEST_F(AppBackendTest, FetchesAskedForWhileOneIsInFlightShareItsAnswer) {
    WriteConfig(R"({"zeta": 1})");
    MakeLocal("remote.json");
    std::vector<FetchStatus> answers;
    // Calls Fetch directly because FetchNow would run a frame, and so answer the first request,
    // before the second was made.
    backend->Fetch(0, [&](const AppBackend::FetchInfo& info) { answers.push_back(info.status); });
    backend->Fetch(0, [&](const AppBackend::FetchInfo& info) { answers.push_back(info.status); });
    EXPECT_TRUE(answers.empty());
    engine->Frame();
    EXPECT_EQ(answers, (std::vector<FetchStatus>{FetchStatus::SUCCESS, FetchStatus::SUCCESS}));
    int answered = 0;
    // Both callers get an answer, but the journal counts answered fetches, not callers, so a
    // single line shows that the second request joined the first.
    for (const Json& line : JournalLines()) answered += line.value("event", "") == "FetchAnswered" ? 1 : 0;
    EXPECT_EQ(answered, 1) << "the source was read once";
}

TEST_F(AppBackendTest, ASecretSourceNeverReachesTheLogOrTheJournal) {
    // The file does not exist, so the fetch fails, and the failure text has to say so without
    // naming the path. The last argument is what marks the source as secret.
    MakeLocal("token-s3cr3t/remote.json", 0, true);
    LogCapture log;
    const AppBackend::FetchInfo info = FetchNow();
    EXPECT_EQ(info.status, FetchStatus::FAILURE);
    EXPECT_EQ(info.failureText.find("s3cr3t"), std::string::npos) << info.failureText;
    EXPECT_FALSE(log.Contains("s3cr3t"));
    EXPECT_EQ(JournalText().find("s3cr3t"), std::string::npos);
}

// ---- remote configuration over HTTP (loopback) --------------------------------------------

TEST_F(AppBackendTest, AnAddressIsFetchedOverHttp) {
    // The server holds one scripted reply and lives only as long as the test body. FetchNow waits
    // for the request to end, so none is still running when the server goes away.
    LoopbackHttpServer server({{200, "OK", {{"Content-Type", "application/json"}}, R"({"zeta": 1, "alpha": "x"})"}});
    MakeLocal(server.Url("/config.json"));
    const AppBackend::FetchInfo info = FetchNow();
    EXPECT_EQ(info.status, FetchStatus::SUCCESS) << info.failureText;
    // Has to stop the test on failure, because the next lines index the first request.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target, "/config.json");
    EXPECT_TRUE(ActivateNow());
    EXPECT_EQ(backend->Keys(), (Keys{"zeta", "alpha"}));
}

// One server reply with the failure it has to become. The reason separates a plain ERROR from
// THROTTLED, the only case in which throttledSeconds is looked at.
struct HttpFailureCase {
    const char* name;
    ScriptedReply reply;
    FailureReason reason;
    const char* fragment;
    int throttledSeconds; ///< when THROTTLED: the end, in seconds from now
};

class RemoteConfigHttpFailureTest : public AppBackendTest, public testing::WithParamInterface<HttpFailureCase> {};

TEST_P(RemoteConfigHttpFailureTest, FailsHonestly) {
    LoopbackHttpServer server({GetParam().reply});
    MakeLocal(server.Url("/config.json"));
    LogCapture log;
    const AppBackend::FetchInfo info = FetchNow();
    EXPECT_EQ(info.status, FetchStatus::FAILURE);
    EXPECT_EQ(info.failureReason, GetParam().reason);
    EXPECT_NE(info.failureText.find(GetParam().fragment), std::string::npos) << info.failureText;
    if (GetParam().reason == FailureReason::THROTTLED) {
        // The clock never leaves START in this test, so a Retry-After of 30 must give exactly
        // START plus 30 seconds.
        EXPECT_EQ(info.throttledEnd, START + std::chrono::seconds(GetParam().throttledSeconds));
    }
}

// A 200 reply is no success by itself: an HTML body fails in the JSON parser. The 429 reply sets a
// throttle end from its Retry-After header although the backend's own throttle is 0.
INSTANTIATE_TEST_SUITE_P(
    Replies, RemoteConfigHttpFailureTest,
    testing::Values(
        HttpFailureCase{"server_error", {500, "Internal Server Error", {}, "oops"}, FailureReason::ERROR, "HTTP 500", 0},
        HttpFailureCase{"not_found", {404, "Not Found", {}, ""}, FailureReason::ERROR, "HTTP 404", 0},
        HttpFailureCase{"bad_json", {200, "OK", {}, "<html>"}, FailureReason::ERROR, "malformed JSON", 0},
        HttpFailureCase{"too_many", {429, "Too Many Requests", {{"Retry-After", "30"}}, ""}, FailureReason::THROTTLED,
                        "HTTP 429", 30}),
    [](const testing::TestParamInfo<HttpFailureCase>& info) { return std::string(info.param.name); });

// ---- factory -------------------------------------------------------------------------------

TEST_F(AppBackendTest, TheFactoryFollowsTheSettings) {
    struct Case {
        const char* shared;
        const char* own;
        bool local;
    };
    // The backend's own provider setting wins over the shared one in both directions, and an empty
    // own setting falls back to the shared one.
    const Case cases[] = {{"null", "", false}, {"local", "", true}, {"local", "null", false}, {"null", "local", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shared) + "/" + c.own);
        engine::Settings settings;
        settings.Set("services.provider", c.shared);
        settings.Set("services.backend.provider", c.own);
        settings.Set("services.remoteConfig.source", "remote.json");
        settings.Set("services.remoteConfig.throttleSeconds", 0);
        std::unique_ptr<AppBackend> made = AppBackend::Create(settings);
        EXPECT_EQ(dynamic_cast<LocalAppBackend*>(made.get()) != nullptr, c.local);
        EXPECT_EQ(dynamic_cast<NullAppBackend*>(made.get()) != nullptr, !c.local);
    }

    // The shipped defaults: null, and a local backend without a source fails its fetch.
    LogCapture log;
    // The second path names a file that is never written and the lookup is empty, so the values
    // come from the shipped settings.json alone.
    engine::Settings shipped = engine::Settings::Load(std::filesystem::path(STATUEFALL_SOURCE_CONTENT) / "settings.json",
                                                      temporary.root / "none.json", testsupport::LookupIn({}));
    EXPECT_NE(dynamic_cast<NullAppBackend*>(AppBackend::Create(shipped).get()), nullptr);
    shipped.Set("services.provider", "local");
    // Changing only the shared provider has to be enough, which holds as long as the shipped file
    // does not name a backend provider of its own. The result goes into the fixture so that
    // FetchNow can use it.
    backend = AppBackend::Create(shipped);
    ASSERT_NE(dynamic_cast<LocalAppBackend*>(backend.get()), nullptr);
    EXPECT_EQ(FetchNow().failureText, "no remote configuration source is set (services.remoteConfig.source)");
}

} // namespace
