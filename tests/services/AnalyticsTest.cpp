// The analytics facade and the backend's screen logging, checked in the journals of
// the engine's local stand-ins: what each operation sends, what it drops, and the
// one-time start-up check of the backend.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/platform/AppBackend.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/LocalAppBackend.h"
#include "engine/platform/Settings.h"
#include "engine/platform/StandInFixture.h"
#include "services/AnalyticsController.h"
#include "services/KorrathAnalytics.h"
#include "services/StringConfig.h"

using engine::Json;
using engine::LogCapture;
using game::AnalyticsController;
using game::KorrathAnalytics;
using game::StringConfig;
using Status = game::AnalyticsController::BackendStatus;

namespace {

class AnalyticsTest : public standintest::StandInFixture {
protected:
    // The current settings are saved before UseSettings replaces them, so TearDown can put back
    // exactly what the base fixture left.
    void SetUp() override {
        StandInFixture::SetUp();
        previousSettings = engine::Settings::Current();
        UseSettings("local", true);
        KorrathAnalytics::SetService(nullptr);
        AnalyticsController::ResetState();
    }
    // The controller has to end before ResetState clears the static state it works with, and the
    // saved settings return before the base fixture takes its own set-up down.
    void TearDown() override {
        KorrathAnalytics::SetService(nullptr);
        engine.reset(); // ends the persistent controller with its backend
        AnalyticsController::ResetState();
        engine::Settings::SetCurrent(previousSettings);
        StandInFixture::TearDown();
    }

    // Replaces the whole settings object, so keys not set here are gone too. The facade's service
    // is cleared last, when the new settings are already current; that lets one test switch
    // providers several times.
    static void UseSettings(const std::string& provider, bool analyticsEnabled) {
        engine::Settings settings;
        settings.Set("services.provider", provider);
        settings.Set("services.analytics.provider", "");
        settings.Set("services.analytics.enabled", analyticsEnabled);
        settings.Set("services.backend.provider", "");
        engine::Settings::SetCurrent(settings);
        KorrathAnalytics::SetService(nullptr);
    }

    std::vector<Json> CustomEvents() const { return JournalLines(engine::LocalAnalytics::JOURNAL); }

    /// The backend events sent, as "name {parameters}".
    std::vector<std::string> BackendEvents() const {
        // The journal also holds other calls, such as CheckDependencies, so only LogEvent lines
        // count. A line without a "call" key reads as an empty string and is passed over.
        // Parameters are dumped as compact JSON, so comparisons depend on the key order and on
        // number formatting.
        std::vector<std::string> events;
        for (const Json& line : JournalLines(engine::LocalAppBackend::JOURNAL))
            if (line.value("call", "") == "LogEvent")
                events.push_back(line.value("name", "") + " " + line["parameters"].dump());
        return events;
    }
    int BackendCalls(const std::string& call) const {
        int count = 0;
        // The comparison yields a bool, which adds 1 for a matching line and 0 for another.
        for (const Json& line : JournalLines(engine::LocalAppBackend::JOURNAL)) count += line.value("call", "") == call;
        return count;
    }

    // Returns while the backend check is still unanswered: the status stays INIT until a frame
    // runs, or until the test calls ThrowingBackend's stored answer.
    AnalyticsController* StartController() {
        return engine::GameObject::Create("AnalyticsServices")->AddComponent<AnalyticsController>();
    }
    // The event name must match the sent one letter for letter, "fist_install" included. With a
    // version of 1.2 the result is fist_install {"version":"1.2"}.
    std::string Install() const { return "fist_install {\"version\":\"" + engine::Application::Version() + "\"}"; }

    engine::Settings previousSettings;
};

// --- Custom events ---

struct ReportCase {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*report)();
    const char* name; ///< nullptr: nothing may be sent
    // Compared as text with the dumped values, so key order and spacing count. It is not looked at
    // when the name is nullptr.
    const char* values;
};

// One row for each way of calling ReportEvent. The event identifier never shows up in the expected
// values, while an amount becomes a single "increment" entry: 40 gives {"increment":40}, and -5
// keeps its sign. The last three rows show that an empty name drops the event whatever comes with
// it.
const ReportCase REPORT_CASES[] = {
    {"name and data", [] { KorrathAnalytics::ReportEvent("Purchase Skin", {{"skin", "Golden Rivorezura"}, {"cost", 250}}); },
     "Purchase Skin", R"({"skin":"Golden Rivorezura","cost":250})"},
    {"data with an identifier", [] { KorrathAnalytics::ReportEvent("Award Stars", {{"stars", 3}}, "event_id"); },
     "Award Stars", R"({"stars":3})"},
    {"amount", [] { KorrathAnalytics::ReportEvent("Gems", "event_purchase_gems", 40); }, "Gems", R"({"increment":40})"},
    {"negative amount", [] { KorrathAnalytics::ReportEvent("Skip Wait", "", -5); }, "Skip Wait", R"({"increment":-5})"},
    {"identifier only", [] { KorrathAnalytics::ReportEvent("Win Tournament", "event_win_tournament"); },
     "Win Tournament", "{}"},
    {"name only", [] { KorrathAnalytics::ReportEvent("tutorial_start"); }, "tutorial_start", "{}"},
    {"no name with data", [] { KorrathAnalytics::ReportEvent("", {{"chests", 2}}, "event_id"); }, nullptr, ""},
    {"no name with an amount", [] { KorrathAnalytics::ReportEvent("", "event_gold_mined_by_user", 12); }, nullptr, ""},
    {"no name at all", [] { KorrathAnalytics::ReportEvent(""); }, nullptr, ""},
};

TEST_F(AnalyticsTest, EachFormOfReportEventSendsItsNameAndData) {
    for (const ReportCase& c : REPORT_CASES) {
        SCOPED_TRACE(c.what);
        // Each case starts without a journal, or the second one would find two events instead of
        // one. Removing a file that does not exist is no error, so the first round passes through
        // here as well.
        std::filesystem::remove(folders.state / engine::LocalAnalytics::JOURNAL);
        LogCapture log;
        c.report();
        const auto events = CustomEvents();
        // A nameless event is dropped silently: it leaves neither a journal line nor a failure
        // message, unlike the refused events of the next test.
        if (!c.name) {
            EXPECT_TRUE(events.empty());
            EXPECT_FALSE(log.Contains("Analytics fail"));
            continue;
        }
        // An assertion rather than an expectation, because the lines below index the first event.
        // A failure here ends the whole test, so the remaining rows are not run.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["name"], c.name);
        EXPECT_EQ(events[0]["values"].dump(), c.values);
        EXPECT_EQ(events[0]["result"], "OK");
        EXPECT_FALSE(log.Contains("Analytics fail"));
    }
}

// Three refusals with different causes, each in its own scope so that its LogCapture sees only its
// own message. ReportEvent hands nothing back to the caller; the log line with the event name and
// the result is what tells of the refusal.
TEST_F(AnalyticsTest, ARefusedEventIsLoggedAndOtherwiseIgnored) {
    {
        UseSettings("local", false);
        LogCapture log;
        KorrathAnalytics::ReportEvent("Open Chest");
        EXPECT_TRUE(log.Contains("Analytics fail: Open Chest - ANALYTICS_DISABLED")) << log.Text();
    }
    {
        UseSettings("local", true);
        LogCapture log;
        // The key "skin" appears twice, and the event is refused as a whole instead of one of the
        // two values winning.
        KorrathAnalytics::ReportEvent("Purchase Skin", {{"skin", "A"}, {"skin", "B"}});
        EXPECT_TRUE(log.Contains("Analytics fail: Purchase Skin - INVALID_DATA")) << log.Text();
    }
    {
        UseSettings("null", true);
        LogCapture log;
        KorrathAnalytics::ReportEvent("Gems", "", 10);
        EXPECT_TRUE(log.Contains("Analytics fail: Gems - NOT_INITIALIZED")) << log.Text();
    }
}

// --- Backend events ---

TEST_F(AnalyticsTest, StartUpReachesReadyStartsTheFetchThenSendsTheInstallEvent) {
    std::vector<std::string> order;
    // The callback notes how many backend events exist at the moment it runs. Zero proves that the
    // fetch starts before the install event is sent. It captures a local by reference, so it may
    // only run while this test body does.
    AnalyticsController::onBackendReady = [&] { order.push_back("fetch, with " + std::to_string(BackendEvents().size()) + " sent"); };
    AnalyticsController* controller = StartController();
    EXPECT_EQ(AnalyticsController::instance, controller);
    EXPECT_EQ(AnalyticsController::backendStatus, Status::INIT) << "the answer comes in a later frame";

    engine->Frame();
    EXPECT_EQ(AnalyticsController::backendStatus, Status::READY);
    EXPECT_EQ(order, std::vector<std::string>{"fetch, with 0 sent"});
    EXPECT_EQ(BackendEvents(), std::vector<std::string>{Install()});
    EXPECT_TRUE(AnalyticsController::queueData.empty());
}

// These three kinds of event are worth something only at the moment they happen, so before READY
// they vanish, with or without a controller. LogEvent behaves differently and queues, as the next
// test shows.
TEST_F(AnalyticsTest, ScreenButtonAndLevelEventsAreSentOnlyWhenReady) {
    AnalyticsController::LogScene(StringConfig::Scene_MainMenu); // no controller yet
    StartController();
    AnalyticsController::LogScene(StringConfig::Scene_MainMenu); // before the answer
    AnalyticsController::LogButtonClick(StringConfig::Btn_PlayButton);
    AnalyticsController::LogLoadLevel("Level3");
    EXPECT_TRUE(AnalyticsController::queueData.empty()) << "dropped, not queued";
    engine->Frame();

    AnalyticsController::LogScene(StringConfig::Scene_Shop);
    AnalyticsController::LogButtonClick(StringConfig::Btn_PlayButton);
    AnalyticsController::LogLoadLevel("Level3");
    // The install event comes first because it went out during the frame above. Nothing from the
    // calls before that frame may appear. The extra parentheses keep the commas of the braced list
    // from splitting the macro's arguments.
    EXPECT_EQ(BackendEvents(), (std::vector<std::string>{Install(), R"(Load_Scene {"scene":"Shop"})",
                                                         R"(Click_Btn {"button":"PlayButton"})",
                                                         R"(Load_level {"level":"Level3"})"}));
}

TEST_F(AnalyticsTest, GeneralEventsWaitInTheQueueUntilReadyAndKeepTheirOrder) {
    // Logged before any controller exists; the queue is static and can take the event all the
    // same.
    AnalyticsController::LogEvent("early", {{"n", 1}});
    StartController();
    AnalyticsController::LogEvent("later", {{"n", 2}});
    EXPECT_EQ(AnalyticsController::queueData.size(), 2u);
    EXPECT_TRUE(BackendEvents().empty());
    engine->Frame();
    // The waiting events leave in the order they were logged, and the install event joins behind
    // them although it belongs to the start-up.
    EXPECT_EQ(BackendEvents(), (std::vector<std::string>{R"(early {"n":1})", R"(later {"n":2})", Install()}));
    EXPECT_TRUE(AnalyticsController::queueData.empty());
}

// Numbers stay numbers, a bool is sent as the text "true", and entries with an empty key or a null
// value are left out without losing the rest of the event. The int64 value 1 << 40 is
// 1099511627776, which would not fit in 32 bits.
TEST_F(AnalyticsTest, ParametersAreConvertedAndIncompleteOnesSkipped) {
    StartController();
    engine->Frame();
    AnalyticsController::LogEvent("mixed", {{"double", 0.25},
                                            {"int64", int64_t{1} << 40},
                                            {"float", 1.5f},
                                            {"int", 7},
                                            {"flag", true},
                                            {"text", "plain"},
                                            {"", "no key"},
                                            {"none", nullptr}});
    // Index 0 is the install event sent by the frame above, index 1 the event under test.
    ASSERT_EQ(BackendEvents().size(), 2u);
    EXPECT_EQ(BackendEvents()[1],
              R"(mixed {"double":0.25,"int64":1099511627776,"float":1.5,"int":7,"flag":"true","text":"plain"})");
}

TEST_F(AnalyticsTest, UnavailableBackendFailsOnceAndDropsEveryEvent) {
    // The provider has to be switched before the controller starts, since the start is what asks
    // the backend for its check.
    UseSettings("null", true);
    bool fetched = false;
    AnalyticsController::onBackendReady = [&] { fetched = true; };
    LogCapture log;
    StartController();
    AnalyticsController::LogEvent("queued before the answer");
    engine->Frame();
    EXPECT_EQ(AnalyticsController::backendStatus, Status::FAILED);
    EXPECT_TRUE(log.Contains("UNAVAILABLE")) << log.Text();
    EXPECT_FALSE(fetched) << "no remote configuration fetch";
    // The size is read instead of being fixed at a number, so the test leaves open what becomes of
    // the event queued earlier. It only demands that events logged after the failure no longer
    // make the queue grow.
    const size_t queued = AnalyticsController::queueData.size();
    AnalyticsController::LogEvent("after");
    AnalyticsController::LogScene(StringConfig::Scene_Map);
    EXPECT_EQ(AnalyticsController::queueData.size(), queued);
}

TEST_F(AnalyticsTest, ASecondControllerRemovesItselfAndChecksNothing) {
    AnalyticsController* first = StartController();
    engine::GameObject* copyObject = engine::GameObject::Create("AnalyticsServices");
    // The handle can tell when the object is gone. The raw pointers to the copy must not be used
    // once the frames below have run.
    engine::Handle<engine::GameObject> copyHandle(copyObject);
    AnalyticsController* copy = copyObject->AddComponent<AnalyticsController>();
    EXPECT_TRUE(copy->IsDuplicate());
    engine->Frame();
    engine->Frame();
    EXPECT_FALSE(copyHandle);
    EXPECT_EQ(AnalyticsController::instance, first);
    // The duplicate never asks the backend; a second check would also risk a second install event.
    EXPECT_EQ(BackendCalls("CheckDependencies"), 1);
    EXPECT_EQ(BackendEvents(), std::vector<std::string>{Install()}) << "one start-up, one install event";
}

// A backend whose event sending can be made to throw, answering its check when told.
class ThrowingBackend : public engine::AppBackend {
public:
    // Keeps the callback instead of calling it, so the status stays INIT until the test invokes
    // `answer`.
    void CheckDependencies(DependencyCallback done) override { answer = std::move(done); }
    void LogEvent(const std::string& name, const std::vector<Parameter>&) override {
        // The flag is cleared before the throw, so exactly one send fails and the following one
        // works. The name is recorded only after this point, which keeps a failed event out of
        // `sent`.
        if (throwNext) {
            throwNext = false;
            throw std::runtime_error("backend exploded");
        }
        sent->push_back(name);
    }
    void Fetch(double, FetchCallback) override {}

    DependencyCallback answer;
    bool throwNext = false;
    // Shared with the test, which holds its own reference and can read the list without going
    // through the backend.
    std::shared_ptr<std::vector<std::string>> sent = std::make_shared<std::vector<std::string>>();
};

TEST_F(AnalyticsTest, AThrowWhileSendingIsLoggedAndTheQueueGoesOutWithTheNextEvent) {
    auto owned = std::make_unique<ThrowingBackend>();
    // Both the raw pointer and the list are taken before ownership moves to the controller. The
    // pointer is good only while that backend is in use.
    ThrowingBackend* backend = owned.get();
    auto sent = backend->sent;
    // Must come before StartController, because the check made at the start is what fills
    // `answer`.
    AnalyticsController::UseBackend(std::move(owned));
    StartController();
    AnalyticsController::LogEvent("first");
    backend->throwNext = true;
    LogCapture log;
    // Makes the backend ready without a frame. The queue then holds "first" and the install event;
    // sending "first" throws, so both stay and the size is 2.
    backend->answer(engine::AppBackend::DependencyStatus::AVAILABLE);
    EXPECT_TRUE(log.Contains("backend exploded")) << log.Text();
    EXPECT_TRUE(sent->empty());
    EXPECT_EQ(AnalyticsController::queueData.size(), 2u) << "kept for the next send";

    // An ordinary event triggers the retry: the two kept events go out ahead of it, each of them
    // once.
    AnalyticsController::LogEvent("next");
    EXPECT_EQ(*sent, (std::vector<std::string>{"first", "fist_install", "next"}));
    EXPECT_TRUE(AnalyticsController::queueData.empty());
}

} // namespace
