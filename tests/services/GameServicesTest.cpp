// The game services seen from the game: the sign-in's states and what is stored,
// the achievements and leaderboard screens waiting for a sign-in, the automatic
// sign-in tried again at the next start, and the screens of the local stand-in.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalSocialPlatform.h"
#include "engine/platform/SocialPlatform.h"
#include "progress/AchievementsData.h"
#include "services/GooglePlayMainMenu.h"
#include "services/GooglePlayManager.h"
#include "services/GooglePlayQuest.h"
#include "support/MatchFixture.h"

namespace {

using game::GooglePlayManager;

/// A platform whose sign-in answers wait until the test gives them.
class ScriptedPlatform : public engine::SocialPlatform {
public:
    // Kept apart from the platform and shared with the test, because the platform itself is handed
    // over to the manager.
    struct Record {
        int authenticateCalls = 0;
        std::vector<std::string> screens;
        // Sign-in callbacks in the order they were asked for, held until GameServicesTest::Answer
        // calls them.
        std::vector<Callback> pending;
        bool authenticated = false;
    };
    // The parameter hides the member of the same name, so the initializer moves the argument into
    // the member.
    explicit ScriptedPlatform(std::shared_ptr<Record> record) : record(std::move(record)) {}

    void Authenticate(Callback done) override {
        ++record->authenticateCalls;
        record->pending.push_back(std::move(done));
    }
    bool IsAuthenticated() const override { return record->authenticated; }
    // Reports are swallowed and their callbacks never called; these tests look only at sign-ins
    // and screens.
    void ReportProgress(const std::string&, double, Callback) override {}
    void ReportScore(int64_t, const std::string&, Callback) override {}
    void ShowAchievementsUI() override { record->screens.push_back("achievements"); }
    void ShowLeaderboardUI() override { record->screens.push_back("leaderboards"); }

    std::shared_ptr<Record> record;
};

class GameServicesTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        Forget();
    }
    // The mobile flag belongs to the application, not to the fixture. Tests that switch it on
    // would otherwise change how Init behaves in later ones.
    void TearDown() override {
        Forget();
        engine::Application::SetMobilePlatform(false);
        MatchFixture::TearDown();
    }
    static void Forget() {
        GooglePlayManager::ResetProcessState();
        game::GooglePlayMainMenu::ResetProcessState();
        game::GooglePlayQuest::ResetProcessState();
    }
    /// A new process: the manager forgets everything, a fresh scripted platform.
    std::shared_ptr<ScriptedPlatform::Record> NewProcess() {
        // The old state goes before the new platform is installed. The returned record belongs to
        // the new platform; a record from an earlier call no longer receives anything from the
        // manager.
        Forget();
        auto record = std::make_shared<ScriptedPlatform::Record>();
        GooglePlayManager::UsePlatform(std::make_unique<ScriptedPlatform>(record));
        return record;
    }
    /// Answers every sign-in asked so far.
    static void Answer(ScriptedPlatform::Record& record, bool success) {
        // The state is set before the callbacks run, so one that asks IsAuthenticated already sees
        // the new answer.
        record.authenticated = success;
        std::vector<ScriptedPlatform::Callback> answers;
        // The list is emptied before the calls. A callback that asks for another sign-in then adds
        // to `pending` without disturbing the loop, and its request waits for the next Answer.
        answers.swap(record.pending);
        for (auto& done : answers)
            if (done) done(success);
    }
    // The default of -1 separates "nothing stored" from a stored 0, which stands for a failed
    // sign-in.
    int64_t StoredLogin() const { return store->GetInt(GooglePlayManager::LOGIN_KEY, -1); }
};

// --- Sign-in states ---------------------------------------------------------------

struct SignInCase {
    const char* name;
    // False leaves the request hanging, and `success` is then not used.
    bool answered;
    bool success;
    bool loggedIn;
    int64_t stored; ///< -1: nothing stored
};

class SignInStateTest : public GameServicesTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignInStateTest, IsLoggedInAnswersWhatThePlatformSaid) {
    const SignInCase& c = GetParam();
    auto record = NewProcess();
    EXPECT_FALSE(GooglePlayManager::IsLoggedIn()) << "before any sign-in";
    engine::LogCapture log;
    GooglePlayManager::Login();
    EXPECT_TRUE(log.Contains("Login to google play games"));
    // Login only sends the request; the manager counts as signing in until the answer comes, which
    // the unanswered row checks again below.
    EXPECT_TRUE(GooglePlayManager::IsSigningIn());
    if (c.answered) Answer(*record, c.success);
    EXPECT_EQ(GooglePlayManager::IsSigningIn(), !c.answered);
    EXPECT_EQ(GooglePlayManager::IsLoggedIn(), c.loggedIn);
    EXPECT_EQ(StoredLogin(), c.stored);
    // The platform is offered to the achievements only after a successful answer. While the
    // request is open or after a failure they get a null pointer.
    EXPECT_EQ(game::AchievementsData::GetSocialPlatform() != nullptr, c.loggedIn)
        << "achievements are reported only while signed in";
}

// The "Asked" row shows that a request alone stores nothing. A failure is stored as 0, so it does
// not look the same as never having asked.
INSTANTIATE_TEST_SUITE_P(
    ByAnswer, SignInStateTest,
    ::testing::Values(SignInCase{"Asked", false, false, false, -1}, SignInCase{"Succeeded", true, true, true, 1},
                      SignInCase{"Failed", true, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The second call must not reach the platform while the first is open. The failed answer closes
// the request, and only then does another Login ask again.
TEST_F(GameServicesTest, ASecondSignInRequestWaitsForTheOneUnderWay) {
    auto record = NewProcess();
    GooglePlayManager::Login();
    GooglePlayManager::Login();
    EXPECT_EQ(record->authenticateCalls, 1);
    Answer(*record, false);
    GooglePlayManager::Login();
    EXPECT_EQ(record->authenticateCalls, 2) << "after the answer a new request asks again";
}

// --- The screens wait for the sign-in ---------------------------------------------

struct ScreenCase {
    const char* name;
    // Run after NewProcess has installed the scripted platform, so the calls inside reach the
    // record under test.
    std::function<void()> ask;
    bool success;
    std::vector<std::string> shown;
};

class ScreenWaitTest : public GameServicesTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenWaitTest, TheScreenOpensOnlyOnceTheSignInSucceeds) {
    const ScreenCase& c = GetParam();
    auto record = NewProcess();
    c.ask();
    // One sign-in is expected even in the rows that make two requests, since the later request
    // joins the one under way.
    EXPECT_EQ(record->authenticateCalls, 1);
    EXPECT_TRUE(record->screens.empty()) << "nothing opens before the answer";
    Answer(*record, c.success);
    // Compares the whole list, so a screen opened twice or an additional one fails as well as a
    // missing one.
    EXPECT_EQ(record->screens, c.shown);
    EXPECT_EQ(StoredLogin(), c.success ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    ByScreen, ScreenWaitTest,
    ::testing::Values(
        ScreenCase{"AchievementsSignedIn", [] { GooglePlayManager::ShowAchievements(); }, true, {"achievements"}},
        ScreenCase{"AchievementsFailed", [] { GooglePlayManager::ShowAchievements(); }, false, {}},
        ScreenCase{"LeaderboardsSignedIn", [] { GooglePlayManager::ShowLeaderboards(); }, true, {"leaderboards"}},
        ScreenCase{"LeaderboardsFailed", [] { GooglePlayManager::ShowLeaderboards(); }, false, {}},
        // The start's automatic sign-in is still under way when the button is pressed.
        ScreenCase{"DuringTheStartSignIn",
                   [] {
                       // Init signs in by itself only on a mobile platform; without this line
                       // there would be no sign-in under way for the button to join.
                       engine::Application::SetMobilePlatform(true);
                       GooglePlayManager::Init();
                       GooglePlayManager::ShowLeaderboards();
                   },
                   true,
                   {"leaderboards"}},
        ScreenCase{"LastAskedWins",
                   [] {
                       // Both requests wait for the same answer, and the second replaces the
                       // first. Only the leaderboards open, not both screens one after the other.
                       GooglePlayManager::ShowAchievements();
                       GooglePlayManager::ShowLeaderboards();
                   },
                   true,
                   {"leaderboards"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameServicesTest, TheMenuButtonsGoThroughTheManager) {
    auto record = NewProcess();
    game::GooglePlayMainMenu menu;
    menu.ShowAchievementsUI();
    // The answer has to come between the two requests. Without it the leaderboards would replace
    // the waiting achievements, as in the "LastAskedWins" row.
    Answer(*record, true);
    menu.ShowLeaderboardUI();
    Answer(*record, true);
    // Leaves no trace in the record: it opens no screen and asks for no sign-in, so the two totals
    // below stay at 2.
    menu.ShowQuesetsUI();
    EXPECT_EQ(record->screens, (std::vector<std::string>{"achievements", "leaderboards"}));
    EXPECT_EQ(record->authenticateCalls, 2) << "each screen request signs in again";
}

// --- The automatic sign-in at start -----------------------------------------------

struct StartCase {
    const char* name;
    bool mobile;
    int64_t storedBefore; ///< -1: never signed in
    bool signsIn;
};

class StartSignInTest : public GameServicesTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartSignInTest, TheStartSignsInOnAMobilePlatformWhateverTheLastAnswer) {
    const StartCase& c = GetParam();
    // -1 only marks a first run and is not written, so the key stays absent in that case.
    if (c.storedBefore >= 0) store->SetInt(GooglePlayManager::LOGIN_KEY, c.storedBefore);
    engine::Application::SetMobilePlatform(c.mobile);
    auto record = NewProcess();
    engine::LogCapture log;
    GooglePlayManager::Init();
    // The second call logs its line again but must not ask again, hence two log entries and at
    // most one sign-in.
    GooglePlayManager::Init();
    EXPECT_EQ(log.Count("Init Google Play Games"), 2);
    EXPECT_EQ(record->authenticateCalls, c.signsIn ? 1 : 0) << "once per process";
}

// The three mobile rows differ only in the stored answer and all sign in, so an earlier failure
// does not hold the start back. On the desktop even a stored success does not lead to a sign-in.
INSTANTIATE_TEST_SUITE_P(
    ByPlatform, StartSignInTest,
    ::testing::Values(StartCase{"MobileFirstRun", true, -1, true}, StartCase{"MobileAfterSuccess", true, 1, true},
                      StartCase{"MobileAfterFailure", true, 0, true}, StartCase{"Desktop", false, -1, false},
                      StartCase{"DesktopAfterSuccess", false, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameServicesTest, AFailedSignInIsTriedAgainAtTheNextStart) {
    engine::Application::SetMobilePlatform(true);
    auto first = NewProcess();
    GooglePlayManager::Init();
    Answer(*first, false);
    EXPECT_EQ(StoredLogin(), 0);

    // Stands for a restart of the game. The first record stays untouched from here on, so the
    // calls counted below belong to the second start alone.
    auto second = NewProcess();
    GooglePlayManager::Init();
    // Without this request there would be no callback to answer, and the checks that follow would
    // say nothing.
    ASSERT_EQ(second->authenticateCalls, 1) << "the next start asks again";
    Answer(*second, true);
    EXPECT_EQ(StoredLogin(), 1);
    EXPECT_TRUE(GooglePlayManager::IsLoggedIn());
}

// --- The local stand-in -----------------------------------------------------------

struct LocalCase {
    const char* name;
    bool signIn;
    bool achievements;
    // Whether the overlay is open after the answer; `title` is checked only in that case.
    bool showing;
    std::string title;
};

class LocalScreenTest : public GameServicesTest, public ::testing::WithParamInterface<LocalCase> {};

TEST_P(LocalScreenTest, TheLocalOverlayOpensAfterTheSignInAnswer) {
    const LocalCase& c = GetParam();
    engine::LocalSocialPlatform::Options options;
    options.signIn = c.signIn;
    auto owned = std::make_unique<engine::LocalSocialPlatform>(options);
    // Taken before the platform moves into the manager, which owns it afterwards. The pointer is
    // used only while this platform stays installed.
    engine::LocalSocialPlatform* platform = owned.get();
    GooglePlayManager::UsePlatform(std::move(owned));
    if (c.achievements) GooglePlayManager::ShowAchievements();
    else GooglePlayManager::ShowLeaderboards();
    EXPECT_FALSE(platform->IsShowing()) << "the answer comes in a later frame";
    // Unlike the scripted platform, the local one answers by itself as frames run; two are enough
    // for the answer to arrive and the overlay to open.
    RunFrames(2);
    EXPECT_EQ(platform->IsShowing(), c.showing);
    EXPECT_EQ(GooglePlayManager::IsLoggedIn(), c.signIn);
    if (c.showing) {
        EXPECT_EQ(platform->OverlayTitle(), c.title);
    }
    EXPECT_EQ(StoredLogin(), c.signIn ? 1 : 0);
}

// In the "SignInOff" row the request is refused, so no overlay opens and 0 is stored, the same
// outcome as a failed answer from the scripted platform.
INSTANTIATE_TEST_SUITE_P(
    BySignIn, LocalScreenTest,
    ::testing::Values(LocalCase{"Achievements", true, true, true, "Achievements"},
                      LocalCase{"Leaderboards", true, false, true, "Leaderboards"},
                      LocalCase{"SignInOff", false, true, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
