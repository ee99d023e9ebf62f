// The main menu and the play menu through the real scenes: the main menu's start-up
// chores (services made once, the rate prompt's count and the long-term-user chest,
// the music switch), every button leading to its scene, the tournament's gate on the
// tutorial, the back key, the development keys only with --dev, and headless
// screenshots of both menus at a wide and a 4:3 shape.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/LoadingScreen.h"
#include "core/SoundManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/LocalAppBackend.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SocialPlatform.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "interface/AwardedChestPopup.h"
#include "menus/AreYouSureForTournament.h"
#include "menus/MainMenu.h"
#include "menus/MenuFixture.h"
#include "menus/Shop.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "progress/LootBoxData.h"
#include "progress/ShopData.h"
#include "progress/SoundSettingsData.h"
#include "services/AdsManager.h"
#include "services/AnalyticsController.h"
#include "services/GoogleAnalyticsKorrath.h"
#include "services/GooglePlayManager.h"
#include "services/KorrathAnalytics.h"
#include "services/RateMenu.h"
#include "services/RemoteConfigController.h"
#include "services/RemoteTuningVariables.h"

namespace {

using engine::Json;
using engine::LogCapture;
using game::MainMenu;
using game::RateMenu;

// What matters is whether this preference exists: it records that the player was considered, not
// that a chest was given.
constexpr const char* CHEST_FLAG = "HasAttemptedToGiveLongTermUserFreeChest";
constexpr const char* TIMES_OPENED = "NumberTimesOpenedApp";

// Each test opens real scenes against a store on disk and reads the effects from the store, the
// logs and the journals. Much of the front menus' state is static and outlives a scene, so it is
// cleared on both sides of each test and also inside KillAndRestart.
class FrontMenusTest : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ForgetFrontState();
        // The desktop stand-ins, so events land in journals a test can read.
        settings.Set("services.provider", "local");
        // The changed settings have to be handed over again to take effect. The services are
        // cleared after this, so that they are made anew under the local provider.
        engine::Settings::SetCurrent(settings);
        game::KorrathAnalytics::SetService(nullptr);
        game::AnalyticsController::ResetState();
    }
    void TearDown() override {
        // The base goes first, so that the state is forgotten after the scene is gone and nothing
        // in the scene can fill it again.
        MenuFixture::TearDown();
        ForgetFrontState();
        game::KorrathAnalytics::SetService(nullptr);
        game::AnalyticsController::ResetState();
    }
    // Clears what a real restart of the process would clear. The shop's two flags and the popup's
    // queue are plain static fields, and a value left in them would steer the next scene that is
    // opened.
    static void ForgetFrontState() {
        game::GooglePlayManager::ResetProcessState();
        game::RateMenu::ResetProcessState();
        game::SoundSettingsData::ResetProcessState();
        game::AchievementsData::ResetState();
        game::Shop::shouldOpenSkinShop = false;
        game::Shop::shouldOpenChestsShop = false;
        game::AwardedChestPopup::chestsInQueue = 0;
    }
    /// A new run after a kill: nothing unflushed survives, every store forgets its memory.
    void KillAndRestart() {
        SaveFromEarlierRun({});
        ForgetFrontState();
    }

    /// Runs until `scene` is active or its load failed for want of the scene.
    bool Reached(const std::string& scene) {
        // A failed load counts as reached, because the test is about where a button leads and not
        // whether that scene can be loaded. After a true result the old scene may therefore still
        // be active. Gives up after the limit of 600.
        return RunUntil([&] {
            return ActiveScene() == scene || engine::Engine::Require().Scenes().FailedLoad() == scene;
        }, 600);
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    // Names in the order they were written; a line without a name gives an empty string, so it
    // still shows up in a comparison.
    std::vector<std::string> CustomEvents() const {
        std::vector<std::string> names;
        for (const Json& line : JournalLines(engine::LocalAnalytics::JOURNAL)) names.push_back(line.value("name", ""));
        return names;
    }
    /// The backend events sent, as "name parameters".
    std::vector<std::string> BackendEvents() const {
        std::vector<std::string> events;
        // The journal records other backend calls as well, so it is narrowed to LogEvent lines
        // that carry a name. The parameters are dumped as compact JSON, without spaces, which is
        // the form the expected strings must have.
        for (const Json& line : JournalLines(engine::LocalAppBackend::JOURNAL))
            if (line.value("call", "") == "LogEvent" && line.contains("name"))
                events.push_back(line.value("name", "") + " " + line["parameters"].dump());
        return events;
    }
    static int32_t Chests() {
        // Loads first, since after KillAndRestart the shop's data may not be in memory.
        game::ShopData::Load();
        return game::ShopData::GetNumberOfItemInInventory(game::ShopData::Item::BASIC_LOOT_BOX);
    }
};

// --- Start-up chores -------------------------------------------------------------

TEST_F(FrontMenusTest, TheServicesAreMadeOnceAndTheFirstScreenEventIsLostWhileTheyStart) {
    OpenScene("MainMenu");
    ASSERT_NE(game::GoogleAnalyticsKorrath::instance, nullptr);
    const auto* analytics = game::AnalyticsController::instance;
    const auto* ads = game::AdsManager::adcontrol;
    const auto* config = game::RemoteConfigController::instance;
    const auto* tuning = game::RemoteTuningVariables::instance;
    // The four pointers have different types; casting them to const void* lets one loop check them
    // all.
    for (const void* service : {static_cast<const void*>(analytics), static_cast<const void*>(ads),
                                static_cast<const void*>(config), static_cast<const void*>(tuning)})
        EXPECT_NE(service, nullptr);
    EXPECT_TRUE(game::GooglePlayManager::isInited);

    ClickPath("Canvas/Menu/Play");
    ASSERT_TRUE(RunUntilScene("PlayMenu"));
    // Starts after the first visit, so it holds what the return to the main menu logs. That is why
    // one sign-in message is expected and no message from the rate prompt.
    LogCapture log;
    ClickPath("Canvas/Menu/Back");
    ASSERT_TRUE(RunUntilScene("MainMenu"));
    EXPECT_EQ(log.Count("Init Google Play Games"), 1) << "the call is logged at every start";
    EXPECT_FALSE(log.Contains("Number of times opened app")) << "the rate prompt counts once per process";
    // Comparing addresses shows that the second visit kept the same service objects instead of
    // replacing them.
    EXPECT_EQ(game::AnalyticsController::instance, analytics);
    EXPECT_EQ(game::AdsManager::adcontrol, ads);
    EXPECT_EQ(game::RemoteConfigController::instance, config);
    EXPECT_EQ(game::RemoteTuningVariables::instance, tuning);
    EXPECT_EQ(store->GetInt(TIMES_OPENED), 1);

    // The backend had not answered at the first start, so only the later screens are sent.
    EXPECT_EQ(BackendEvents(), (std::vector<std::string>{"fist_install {\"version\":\"" +
                                                             engine::Application::Version() + "\"}",
                                                         "Load_Scene {\"scene\":\"PlayMenu\"}",
                                                         "Load_Scene {\"scene\":\"MainMenu\"}"}));
}

// One starting state of the two preferences and the number of chests it should lead to.
struct ChestCase {
    const char* name;
    int32_t timesOpenedBefore; ///< -1: the preference is absent
    bool flagBefore;
    // Either 0 or 1, which lets the same number serve as the expected count of log messages.
    int32_t chests;
};

class LongTermChestTest : public FrontMenusTest, public ::testing::WithParamInterface<ChestCase> {};

TEST_P(LongTermChestTest, TheChestGoesToLongTermUsersOnceAndSurvivesAKill) {
    const ChestCase& c = GetParam();
    if (c.timesOpenedBefore >= 0) store->SetInt(TIMES_OPENED, c.timesOpenedBefore);
    if (c.flagBefore) store->SetInt(CHEST_FLAG, 1);
    // Writes the starting state out before the menu opens, as if an earlier run had left it.
    store->Flush();
    LogCapture log;
    OpenScene("MainMenu");
    EXPECT_EQ(Chests(), c.chests);
    EXPECT_EQ(log.Count("Give longer term users a free chest"), c.chests);
    // Expected in each case, also where no chest was given. A new installation is thus marked as
    // considered at its first start and gets no chest at later ones.
    EXPECT_TRUE(store->HasKey(CHEST_FLAG));

    // Killed right after the start: the flag and the chest were kept together, and a
    // new run never gives another one.
    KillAndRestart();
    EXPECT_TRUE(store->HasKey(CHEST_FLAG)) << "flushed when written";
    OpenScene("MainMenu");
    EXPECT_EQ(Chests(), c.chests);
    // This second kill checks that the second start left the same number of chests on disk, not
    // just in memory.
    KillAndRestart();
    EXPECT_EQ(Chests(), c.chests);
}

// The limit lies between 1 and 2 earlier openings: with 1 there is no chest, with 2 there is one.
// AlreadyConsidered has openings enough, and the flag alone holds the chest back.
INSTANTIATE_TEST_SUITE_P(
    ByCount, LongTermChestTest,
    ::testing::Values(ChestCase{"NewInstallation", -1, false, 0}, ChestCase{"SecondOpening", 1, false, 0},
                      ChestCase{"ThirdOpening", 2, false, 1}, ChestCase{"LongUser", 7, false, 1},
                      ChestCase{"AlreadyConsidered", 7, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The count of openings is the one before this start; the start under test adds one more.
struct RateCase {
    const char* name;
    int32_t timesOpenedBefore;
    int32_t bestLevel; ///< 0: no campaign saved
    bool askedBefore;
    bool shown;
};

// The prompt needs three things at once: enough openings, a campaign that got far enough and no
// earlier question. Each case that shows nothing lacks one of them.
class RatePromptTest : public FrontMenusTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RatePromptTest, ThePromptShowsOnceToAFrequentUserWhoCameFar) {
    const RateCase& c = GetParam();
    store->SetInt(TIMES_OPENED, c.timesOpenedBefore);
    if (c.askedBefore) store->SetInt(RateMenu::HAS_ASKED_KEY, 1);
    if (c.bestLevel > 0) {
        // The better campaign sits in slot 2 behind a weaker one in slot 0, so the case that shows
        // the prompt passes only if the slots are compared and the search does not stop at the
        // first.
        store->SetString(game::CampaignData::SaveSlotKey(0), R"({"level": 2})");
        store->SetString(game::CampaignData::SaveSlotKey(2), "{\"level\": " + std::to_string(c.bestLevel) + "}");
    }
    store->Flush();
    OpenScene("MainMenu");
    EXPECT_EQ(Shown("Canvas/RatePrompt"), c.shown);
    // The start is counted whether or not the prompt appears.
    EXPECT_EQ(store->GetInt(TIMES_OPENED), c.timesOpenedBefore + 1);
    // The conditional binds more loosely than the or, so this reads as 1 when the prompt was shown
    // now or had been before, and otherwise 0. Showing the prompt is enough to mark it as asked;
    // no answer is needed.
    EXPECT_EQ(store->GetInt(RateMenu::HAS_ASKED_KEY), c.shown || c.askedBefore ? 1 : 0);
    if (!c.shown) return;
    // The press is held for one frame and released for another, so the menu sees a whole key
    // stroke. The key must close the prompt and leave the scene alone.
    input->InjectKeyDown(engine::KeyCode::ESCAPE);
    RunFrames(1);
    input->InjectKeyUp(engine::KeyCode::ESCAPE);
    RunFrames(1);
    EXPECT_FALSE(Shown("Canvas/RatePrompt")) << "the back key hides it";
    EXPECT_EQ(ActiveScene(), "MainMenu");
}

// Both limits are tested from either side. With 3 earlier openings this is the fourth and too
// early, with 4 it is the fifth and enough; level 5 is enough and level 4 is not, even after 9
// openings.
INSTANTIATE_TEST_SUITE_P(
    ByRule, RatePromptTest,
    ::testing::Values(RateCase{"FourthOpening", 3, 6, false, false}, RateCase{"FifthOpening", 4, 5, false, true},
                      RateCase{"NotFarEnough", 9, 4, false, false}, RateCase{"NoCampaign", 9, 0, false, false},
                      RateCase{"AskedBefore", 9, 8, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The saved pair of switches, what the toggle and the mixer should make of it, and the mixer's
// snapshot after one click.
struct MusicCase {
    const char* name;
    int32_t music; ///< -1: absent
    int32_t effects;
    bool toggleOn;
    const char* snapshot;
    const char* snapshotAfterClick;
};

// Follows one setting through four places: the store, the toggle, the mixer's snapshot and, after
// a restart, the store again.
class MusicSwitchTest : public FrontMenusTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicSwitchTest, TheSwitchShowsTheSavedStateAndItsClickIsSavedAndHeard) {
    const MusicCase& c = GetParam();
    if (c.music >= 0) store->SetInt(game::SoundSettingsData::MUSIC_KEY, c.music);
    if (c.effects >= 0) store->SetInt(game::SoundSettingsData::EFFECTS_KEY, c.effects);
    store->Flush();
    OpenScene("MainMenu");
    auto* toggle = Find("Canvas/Menu/MusicToggle")->GetComponent<engine::Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->isOn, c.toggleOn);
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->Mixer().CurrentSnapshot(), c.snapshot);
    // Says that the key exists exactly when the case stored it. On a fresh installation the toggle
    // shows music as on without writing that down.
    EXPECT_FALSE(store->HasKey(game::SoundSettingsData::MUSIC_KEY) != (c.music >= 0)) << "showing stores nothing";

    ClickPath("Canvas/Menu/MusicToggle");
    EXPECT_EQ(toggle->isOn, !c.toggleOn);
    // The default of -1 tells a missing key apart from a stored 0, so the check fails if the click
    // saved nothing.
    EXPECT_EQ(store->GetInt(game::SoundSettingsData::MUSIC_KEY, -1), c.toggleOn ? 0 : 1);
    EXPECT_EQ(audio->Mixer().CurrentSnapshot(), c.snapshotAfterClick);
    KillAndRestart();
    // Asked after the restart, so the answer has to come from the store and not from the state the
    // click left in memory.
    EXPECT_EQ(game::SoundSettingsData::IsMusicEnabled(), !c.toggleOn) << "flushed";
}

// A missing value counts as on for both music and effects. The click changes the music half alone:
// with the effects off, MusicWithNoEffects becomes NoMusicNoEffects and the effects stay off.
INSTANTIATE_TEST_SUITE_P(
    BySavedState, MusicSwitchTest,
    ::testing::Values(MusicCase{"Fresh", -1, -1, true, "MusicWithEffects", "EffectsWithNoMusic"},
                      MusicCase{"MusicOff", 0, 1, false, "EffectsWithNoMusic", "MusicWithEffects"},
                      MusicCase{"EffectsOff", 1, 0, true, "MusicWithNoEffects", "NoMusicNoEffects"},
                      MusicCase{"BothOff", 0, 0, false, "NoMusicNoEffects", "MusicWithNoEffects"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Buttons ---------------------------------------------------------------------

struct ButtonCase {
    // One click in one scene with all that it may change: the scene, the music, the analytics
    // journal and the tournament popup.
    const char* name;
    const char* scene;
    const char* button;
    int32_t seenTutorial; ///< -1: absent
    const char* leadsTo;  ///< "" stays
    // Whether the menu music is gone two frames after the click, before the next scene is waited
    // for.
    bool musicGone;
    const char* customEvent; ///< "" none
    // The popup's state after the click, which for the buttons inside it means whether they close
    // it.
    bool popupShown;
};

class MenuButtonTest : public FrontMenusTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MenuButtonTest, EachButtonLeadsToItsScene) {
    const ButtonCase& c = GetParam();
    if (c.seenTutorial >= 0) store->SetInt("hasSeenTheTutorial", c.seenTutorial);
    store->Flush();
    OpenScene(c.scene);
    ASSERT_NE(game::MenuMusic::instance, nullptr) << "the menu music plays";
    // The rfind from position 0 is a test for the start of the path. The buttons inside the popup
    // can't be clicked while it is hidden, so it is switched on by hand for those cases.
    if (std::string(c.button).rfind("Canvas/AreYouSure", 0) == 0) Find("Canvas/AreYouSureForTournament")->SetActive(true);
    ClickPath(c.button);
    // Gives the click time to take effect, the end of the music object included, but is not a wait
    // for the new scene.
    RunFrames(2);
    EXPECT_EQ(game::MenuMusic::instance == nullptr, c.musicGone);
    EXPECT_EQ(Shown("Canvas/AreYouSureForTournament"), c.popupShown);
    // An empty string has the terminator as its first character, so this is true when a target
    // scene is named.
    if (*c.leadsTo) {
        EXPECT_TRUE(Reached(c.leadsTo)) << ActiveScene();
    } else {
        // A button that should stay gets 60 frames, so that a load it wrongly began would show up
        // in the scene or the loading screen.
        RunFrames(60);
        EXPECT_EQ(ActiveScene(), c.scene);
        EXPECT_FALSE(game::LoadingScreen::IsLoading());
    }
    std::vector<std::string> events = CustomEvents();
    if (*c.customEvent) {
        EXPECT_EQ(events, std::vector<std::string>{c.customEvent});
    } else {
        // The message is evaluated on failure alone, when the list has at least one entry, so
        // front is not called on an empty one.
        EXPECT_TRUE(events.empty()) << events.front();
    }
    if (std::string(c.leadsTo) == "PlayMenu" || std::string(c.leadsTo) == "MainMenu") {
        EXPECT_NE(game::MenuMusic::instance, nullptr) << "the music plays on through the menus";
    }
}

// The play menu's tournament button stops the music even when it leads to the popup and not to a
// scene, while the popup's own Continue does not touch it. The tutorial counts as seen for the
// value 1 alone: 2 is treated like a missing preference. Continue leaves the popup up and Close
// hides it.
INSTANTIATE_TEST_SUITE_P(
    MainAndPlayMenus, MenuButtonTest,
    ::testing::Values(
        ButtonCase{"MainPlay", "MainMenu", "Canvas/Menu/Play", -1, "PlayMenu", false, "", false},
        ButtonCase{"MainShop", "MainMenu", "Canvas/Menu/Shop", -1, "Shop", true, "", false},
        ButtonCase{"MainSkins", "MainMenu", "Canvas/Menu/Skins", -1, "Shop", true, "", false},
        ButtonCase{"MainChests", "MainMenu", "Canvas/Menu/Chests", -1, "Shop", true, "", false},
        ButtonCase{"MainAchievements", "MainMenu", "Canvas/Menu/Achievements", -1, "Achievements", false, "", false},
        ButtonCase{"MainGuide", "MainMenu", "Canvas/Menu/Guide", -1, "GameGuide", false, "", false},
        ButtonCase{"MainCredits", "MainMenu", "Canvas/Menu/Credits", -1, "Credits", false, "", false},
        ButtonCase{"MainLeaderboards", "MainMenu", "Canvas/Menu/Leaderboards", -1, "", false, "", false},
        ButtonCase{"PlayCampaign", "PlayMenu", "Canvas/Menu/Campaign", -1, "CampaignMenu", false,
                   "Play Button Classic", false},
        ButtonCase{"PlayEndless", "PlayMenu", "Canvas/Menu/EndlessNight", -1, "EndlessDeadsPlay", true,
                   "Play Button Endless Deads", false},
        ButtonCase{"PlayTournamentSeen", "PlayMenu", "Canvas/Menu/Tournament", 1, "Tournament", true,
                   "Play Button Tournament", false},
        ButtonCase{"PlayTournamentNotSeen", "PlayMenu", "Canvas/Menu/Tournament", -1, "", true,
                   "Play Button Tournament", true},
        ButtonCase{"PlayTournamentDamagedFlag", "PlayMenu", "Canvas/Menu/Tournament", 2, "", true,
                   "Play Button Tournament", true},
        ButtonCase{"PlayBack", "PlayMenu", "Canvas/Menu/Back", -1, "MainMenu", false, "", false},
        ButtonCase{"PopupContinue", "PlayMenu", "Canvas/AreYouSureForTournament/Panel/Continue", -1, "Tournament",
                   false, "", true},
        ButtonCase{"PopupClose", "PlayMenu", "Canvas/AreYouSureForTournament/Panel/Close", -1, "", false, "", false},
        ButtonCase{"MainPopupContinue", "MainMenu", "Canvas/AreYouSureForTournament/Panel/Continue", -1,
                   "Tournament", false, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontMenusTest, TheShopButtonsOpenTheShopOnTheirTab) {
    struct Case {
        const char* button;
        bool skins, chests;
    };
    for (const Case& c : {Case{"Canvas/Menu/Shop", false, false}, Case{"Canvas/Menu/Skins", true, false},
                          Case{"Canvas/Menu/Chests", false, true}}) {
        // The flags are static and would carry over from the button before; without this the Skins
        // case would leave its flag set for the Chests case.
        ForgetFrontState();
        OpenScene("MainMenu");
        ClickPath(c.button);
        // Read before the wait for the shop, so this tests what the button asked for and not what
        // the shop makes of it. The plain Shop button must leave both flags off.
        EXPECT_EQ(game::Shop::shouldOpenSkinShop, c.skins) << c.button;
        EXPECT_EQ(game::Shop::shouldOpenChestsShop, c.chests) << c.button;
        ASSERT_TRUE(Reached("Shop"));
    }
}

TEST_F(FrontMenusTest, TheMainMenusTournamentWaitsForTheTutorialWithoutStoppingTheMusic) {
    // Both answers run in one test, first not seen and then seen, each with the menu opened
    // afresh.
    for (int32_t seen : {0, 1}) {
        store->SetInt("hasSeenTheTutorial", seen);
        OpenScene("MainMenu");
        engine::GameObject* controller = Find("MainMenu");
        ASSERT_NE(controller, nullptr);
        // Calls the handler on the component directly instead of clicking a button.
        controller->GetComponent<MainMenu>()->PlayTournamentButton();
        RunFrames(2);
        EXPECT_EQ(Shown("Canvas/AreYouSureForTournament"), seen == 0);
        // Here the main menu differs from the play menu, whose tournament button stops the music
        // and writes an event to the journal. The empty journal below is the other half of that
        // difference.
        EXPECT_NE(game::MenuMusic::instance, nullptr);
        if (seen == 1) {
            EXPECT_TRUE(Reached("Tournament"));
        }
        EXPECT_TRUE(CustomEvents().empty());
    }
}

TEST_F(FrontMenusTest, TheLeaderboardButtonSignsInAndOpensTheScreenOfAnActivePlatform) {
    OpenScene("MainMenu");
    LogCapture log;
    ClickPath("Canvas/Menu/Leaderboards");
    RunFrames(2);
    EXPECT_TRUE(log.Contains("Login to google play games"));
    // 1 stands for a successful sign-in and 0 for a failed one, as the second half shows; the
    // default of -1 would mean that nothing was stored.
    EXPECT_EQ(store->GetInt(game::GooglePlayManager::LOGIN_KEY, -1), 1) << "the local stand-in signs in";
    ASSERT_NE(game::GooglePlayManager::ActivePlatform(), nullptr);
    EXPECT_TRUE(game::GooglePlayManager::ActivePlatform()->IsShowing());
    EXPECT_EQ(ActiveScene(), "MainMenu");

    // Without an active platform only the sign-in is tried, and it fails.
    game::GooglePlayManager::ResetProcessState();
    settings.Set("services.provider", "null");
    engine::Settings::SetCurrent(settings);
    ClickPath("Canvas/Menu/Leaderboards");
    RunFrames(2);
    EXPECT_EQ(game::GooglePlayManager::ActivePlatform(), nullptr);
    EXPECT_EQ(store->GetInt(game::GooglePlayManager::LOGIN_KEY, -1), 0);
}

TEST_F(FrontMenusTest, EscapeOnThePlayMenuGoesBack) {
    OpenScene("PlayMenu");
    input->InjectKeyDown(engine::KeyCode::ESCAPE);
    // One frame with the key down is enough to be noticed; the release keeps it from being held in
    // the next scene.
    RunFrames(1);
    input->InjectKeyUp(engine::KeyCode::ESCAPE);
    EXPECT_TRUE(RunUntilScene("MainMenu"));
}

// --- Development keys ------------------------------------------------------------

struct DevKeyCase {
    const char* name;
    bool editor;
    engine::KeyCode key;
};

// The three keys are each tried with and without the development switch.
class DevelopmentKeyTest : public FrontMenusTest, public ::testing::WithParamInterface<DevKeyCase> {};

TEST_P(DevelopmentKeyTest, TheMainMenusKeysWorkOnlyWithDev) {
    const DevKeyCase& c = GetParam();
    OpenScene("MainMenu");
    // Set after the scene has opened, so the menu has to ask for the switch when the key comes and
    // not just at its start.
    engine::Application::SetEditor(c.editor);
    // A baseline, so that the check is for a change in the stars and not for a particular number.
    const int32_t stars = game::LootBoxData::GetCurrentStars();
    input->InjectKeyDown(c.key);
    RunFrames(1);
    input->InjectKeyUp(c.key);
    // Gives the popup or the scene change time to begin after the key was seen.
    RunFrames(3);
    const bool starsGiven = game::LootBoxData::GetCurrentStars() != stars;
    // Loading counts too, since the popup need not be complete after so few frames.
    const bool chestPopup = game::AwardedChestPopup::IsShowingOrLoading();
    const bool debugAsked = ActiveScene() == "Debug";
    // Each of the three effects is checked for each key, so a key must cause its own effect and
    // neither of the other two. Without the switch all three stay away.
    EXPECT_EQ(starsGiven, c.editor && c.key == engine::KeyCode::S);
    EXPECT_EQ(chestPopup, c.editor && c.key == engine::KeyCode::SPACE);
    EXPECT_EQ(debugAsked, c.editor && c.key == engine::KeyCode::ESCAPE);
    EXPECT_EQ(ActiveScene(), debugAsked ? "Debug" : "MainMenu");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DevelopmentKeyTest,
    ::testing::Values(DevKeyCase{"StarsWithDev", true, engine::KeyCode::S},
                      DevKeyCase{"ChestWithDev", true, engine::KeyCode::SPACE},
                      DevKeyCase{"DebugWithDev", true, engine::KeyCode::ESCAPE},
                      DevKeyCase{"StarsWithoutDev", false, engine::KeyCode::S},
                      DevKeyCase{"ChestWithoutDev", false, engine::KeyCode::SPACE},
                      DevKeyCase{"DebugWithoutDev", false, engine::KeyCode::ESCAPE}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Screenshots -----------------------------------------------------------------

struct ShotCase {
    const char* scene;
    int width, height;
    // Names below Canvas/Menu, in any order; the toggle is listed with the buttons because the
    // same layout rules hold for it.
    std::vector<const char*> buttons;
};

// Checks the layout in two ways: the rects must lie on the screen without touching each other, and
// the pixels at chosen points must have the colour of the part that belongs there.
class MenuScreenshotTest : public FrontMenusTest, public ::testing::WithParamInterface<ShotCase> {
protected:
    uint32_t At(engine::Vec2 p) const { return testsupport::PixelAt(pixels, GetParam().width, GetParam().height, p); }
    std::vector<uint32_t> pixels;
};

TEST_P(MenuScreenshotTest, EveryControlIsOnScreenApartAndDrawnWhereItBelongs) {
    const ShotCase& c = GetParam();
    // The screen's size has to be set before the scene opens, so that the menu is laid out and
    // drawn for it.
    OpenScreen(c.width, c.height);
    OpenScene(c.scene, 20);
    pixels = screen.render->ReadPixels();
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                  ("statuefall-" + std::string(c.scene) + "-" + std::to_string(c.width) + "x" +
                                   std::to_string(c.height) + ".png"));

    std::vector<engine::Rect> boxes;
    for (const char* name : c.buttons) {
        const std::string path = std::string("Canvas/Menu/") + name;
        const engine::Rect box = Box(path);
        EXPECT_GE(box.x, 0.0f) << path;
        EXPECT_GE(box.y, 0.0f) << path;
        // Half a pixel of slack allows for rounding in the scaled layout.
        EXPECT_LE(box.x + box.width, c.width + 0.5f) << path;
        EXPECT_LE(box.y + box.height, c.height + 0.5f) << path;
        // Each control is compared with those before it, so every pair is checked once: 36 pairs
        // for the main menu's nine controls. The boxes grow in step with the list of names, which
        // lets i name the other control.
        for (size_t i = 0; i < boxes.size(); ++i) EXPECT_FALSE(Overlap(box, boxes[i])) << path << " and " << c.buttons[i];
        boxes.push_back(box);
        // The face's colour just inside its left edge (the cards of the night are night blue).
        const uint32_t face = At({box.x + 12, box.y + box.height * 0.5f});
        // One of three face colours will do, as the list mixes kinds of controls. On failure the
        // colour found is printed in hexadecimal.
        EXPECT_TRUE(Near(face, 0xE0C68A) || Near(face, 0x2A3A66) || Near(face, 0xFFF4D6)) << path << std::hex << face;
    }
    const engine::Rect title = Box("Canvas/Menu/Title");
    // y grows upwards, so this is the title's lower edge: at a height of 720 it must lie above
    // 432.
    EXPECT_GT(title.y, c.height * 0.6f) << "the title is at the top";
    for (const engine::Rect& box : boxes) EXPECT_FALSE(Overlap(title, box));

    // The statues stand in the bottom corners, clear of every control.
    for (const char* statue : {"Canvas/Field/FriendlyStatue", "Canvas/Field/EnemyStatue"}) {
        const engine::Rect box = Box(statue);
        // The statue's box must start in the lowest 30 percent, below 216 at a height of 720.
        EXPECT_LT(box.y, c.height * 0.3f) << statue;
        for (const engine::Rect& control : boxes) EXPECT_FALSE(Overlap(box, control)) << statue;
        // Sampled in the middle of the width and 8 percent above the lower edge, near the statue's
        // foot, with a tolerance of 30 for shading.
        EXPECT_TRUE(Near(At({box.x + box.width * 0.5f, box.y + box.height * 0.08f}), 0x8D8A84, 30)) << statue;
    }
}

// The main menu is also tried at 2520x1080, where the height is small for the width; the play menu
// has the 16:9 and 4:3 shapes.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MenuScreenshotTest,
    ::testing::Values(ShotCase{"MainMenu", 1280, 720,
                               {"Play", "Shop", "Skins", "Chests", "Achievements", "Guide", "Credits", "Leaderboards",
                                "MusicToggle"}},
                      ShotCase{"MainMenu", 1024, 768,
                               {"Play", "Shop", "Skins", "Chests", "Achievements", "Guide", "Credits", "Leaderboards",
                                "MusicToggle"}},
                      ShotCase{"MainMenu", 2520, 1080,
                               {"Play", "Shop", "Skins", "Chests", "Achievements", "Guide", "Credits", "Leaderboards",
                                "MusicToggle"}},
                      ShotCase{"PlayMenu", 1280, 720, {"Campaign", "EndlessNight", "Tournament", "Back"}},
                      ShotCase{"PlayMenu", 1024, 768, {"Campaign", "EndlessNight", "Tournament", "Back"}}),
    [](const auto& info) {
        // The same scene comes with several sizes and the same size with both scenes, so the name
        // needs both to be unique, as in MainMenu1280x720.
        return std::string(info.param.scene) + std::to_string(info.param.width) + "x" +
               std::to_string(info.param.height);
    });

} // namespace
