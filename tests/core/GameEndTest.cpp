// The end of a match by game type, over a small match made in code: a match
// controller, a level of the wanted game type, a display carrying the game's own
// end-screen templates, real progress stores, recorded analytics and a scripted ads
// service. Checks what each delayed step saves and awards, which screen it shows,
// and which scene each exit asks the loading screen for; two scenarios run the same
// steps over the whole match scene.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Level.h"
#include "core/LoadingScreen.h"
#include "core/Team.h"
#include "engine/content/Json.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/platform/AdsMediation.h"
#include "engine/platform/Analytics.h"
#include "engine/text/Localization.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "interface/ButtonCall.h"
#include "interface/Hud.h"
#include "interface/UnitUnlocked.h"
#include "interface/WinMenu.h"
#include "menus/Shop.h"
#include "modes/EndlessDeads.h"
#include "modes/EndlessDeadsData.h"
#include "modes/Personality.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "progress/LootBoxData.h"
#include "progress/ShopData.h"
#include "progress/TournamentData.h"
#include "services/AdsManager.h"
#include "services/KorrathAnalytics.h"
#include "interface/HudTestSupport.h"
#include "support/MatchFixture.h"
// The fixture's systems are held by value-owning pointers: their types must be complete.
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"

namespace {

using game::AchievementsData;
using game::CampaignData;
using game::Game;
using game::Hud;
using game::LoadingScreen;
using game::TournamentData;
using GameType = game::Level::GAME_TYPE;
using Achievement = game::AchievementsData::AchievementType;

/// An ads service the test drives: readiness is set, shows are counted, and the
/// test raises the answers.
class ScriptedAds : public engine::AdsMediation {
public:
    // By default an interstitial is ready and a rewarded video is not, so a won tournament round
    // leaves at once unless a test sets videoReady.
    bool interstitialReady = true;
    bool videoReady = false;
    int interstitialShows = 0;
    int videoShows = 0;
    void Init(const std::string&, const std::string&, const std::string&) override {}
    void ValidateIntegration() override {}
    bool IsInterstitialReady() const override { return interstitialReady; }
    void LoadInterstitial() override {}
    void ShowInterstitial(const std::string&) override { ++interstitialShows; }
    bool IsRewardedVideoAvailable() const override { return videoReady; }
    // Counts the show and answers nothing. The test raises the closing, reward or failure event
    // itself, which lets it look at the game while the video is still pending.
    void ShowRewardedVideo(const std::string&) override { ++videoShows; }
};

/// A level of a chosen game type; its own hooks stay off (the match is made in code).
class TypedLevel : public game::Level {
public:
    // Set by MakeMatch and read through GetGameType, so one level class serves the campaign,
    // tournament and endless tests.
    GameType type = GameType::CAMPAIGN;
    GAME_TYPE GetGameType() const override { return type; }
};

class GameEndTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // Content files have to be written before UseContent, which builds the index and the
        // templates from them. A Game scene with one object is enough for a restart to load.
        Content("scenes/Game.json", R"({"objects": [{"name": "Replayed"}]})");
        Content("Shop.json", R"({"name": "Shop", "components": [{"type": "Shop"}]})");
        UseContent();
        // These records are static and outlive a test, so they are reset on the way in as well as
        // in TearDown.
        AchievementsData::ResetState();
        game::LootBoxData::ResetForTests();
        TournamentData::ResetForTests();
        game::EndlessDeads::zombiesKilledBefore = 0;
        game::ShopData::hasDisabledAds = false;
        // The recorder writes into this fixture's events, and the current localization below is a
        // member too. TearDown has to detach both before the members are destroyed.
        game::KorrathAnalytics::SetService(std::make_unique<hudtest::RecordingAnalytics>(events));
        localization.LoadTables(*index);
        localization.Restore("en");
        engine::Localization::SetCurrent(&localization);

        auto* adsObject = engine::GameObject::Create("Ads");
        auto* manager = adsObject->AddComponent<game::AdsManager>();
        // The raw pointer is taken before the move. From then on the manager owns the service, and
        // ads is usable as long as the manager keeps it.
        auto scripted = std::make_unique<ScriptedAds>();
        ads = scripted.get();
        manager->UseService(std::move(scripted));

        CampaignData::Load();
        CampaignData::SetSaveSlot(0);
    }

    void TearDown() override {
        // Globals that point into this fixture are cleared while its members still exist, and the
        // base comes last, in the reverse order of SetUp.
        game::KorrathAnalytics::SetService(nullptr);
        engine::Localization::SetCurrent(nullptr);
        game::ShopData::hasDisabledAds = false;
        AchievementsData::ResetState();
        game::LootBoxData::ResetForTests();
        TournamentData::ResetForTests();
        MatchFixture::TearDown();
    }

    /// The match: display with the end screens, the level and the controller.
    Game& MakeMatch(GameType type) {
        // The display, the level and the controller are switched off right after they are added,
        // and their static instances are set by hand. The code under test can reach them through
        // those instances while their own hooks stay out of the way.
        engine::GameObject* display = engine::GameObject::Create("Display");
        hud = display->AddComponent<Hud>();
        hud->SetEnabled(false);
        if (!Hud::instance) Hud::instance = hud;
        engine::GameObject* touches = engine::GameObject::Create("Touches", display);
        raycaster = touches->AddComponent<engine::GraphicRaycaster>();
        // The screens come from the game's own templates and start hidden, so one that is visible
        // later was shown by the step being tested.
        hud->winScreen.target = Screen("Interface/WinScreen", display);
        hud->defeatScreen.target = Screen("Interface/DefeatScreen", display);
        hud->endlessDeadsDefeatScreen.target = Screen("Interface/EndlessDeadsDefeatScreen", display);
        hud->unitUnlockedMenu.target = Screen("Interface/UnitUnlockedMenu", display);
        hud->pauseMenu.target = Screen("Interface/PauseMenu", display);

        level = engine::GameObject::Create("Level")->AddComponent<TypedLevel>();
        level->SetEnabled(false);
        level->type = type;
        level->winMessage = "level1_winMessage";
        game::Level::instance = level;

        engine::GameObject* controller = engine::GameObject::Create("Game");
        game = controller->AddComponent<Game>();
        game->SetEnabled(false);
        Game::instance = game;
        // The teams are bare. The end of a match asks which of the two winningTeam points to, so
        // two distinct objects are enough.
        game::Level::TeamVariables none;
        game->friendlyTeam = std::make_unique<game::Team>(nullptr, nullptr, 1, nullptr, none);
        game->enemyTeam = std::make_unique<game::Team>(nullptr, nullptr, -1, nullptr, none);
        // The notice that leaving is refused; it starts hidden so that SaveAndQuit can see it
        // appear.
        notice = engine::GameObject::Create("CanNotSaveAndQuit");
        notice->SetActive(false);
        game->endlessDeadsCanNotSaveAndQuit.target = notice;
        return *game;
    }

    engine::GameObject* Screen(const std::string& path, engine::GameObject* display) {
        // EXPECT is used because ASSERT needs a function that returns void. A missing template is
        // reported with its path, and null is returned.
        engine::GameObject* screen = templates->Instantiate(path, display);
        EXPECT_NE(screen, nullptr) << path;
        if (screen) screen->SetActive(false);
        return screen;
    }

    void UserWins() { game->winningTeam = game->friendlyTeam.get(); }
    void UserLoses() { game->winningTeam = game->enemyTeam.get(); }

    /// The scene the last load through the loading screen asked for ("" for none).
    static std::string Loading() {
        // Reads the loading screen's own operation, so a scene loaded directly, as by the campaign
        // restart, leaves this empty.
        return LoadingScreen::loadingAsyncOperation ? LoadingScreen::loadingAsyncOperation->SceneName() : "";
    }

    bool Sent(const std::string& name) const {
        // Whole names are compared, so Finish Level 1 does not match Finish Level 12.
        for (const std::string& e : events)
            if (e == name) return true;
        return false;
    }

    // Goes through hud and winScreen unchecked, so MakeMatch has to run first.
    game::WinMenu& Menu() { return *hud->winScreen->GetComponent<game::WinMenu>(); }

    /// Clicks a button of a screen through its binding.
    void Click(engine::GameObject* screen, const std::string& path) {
        // Runs the button's ButtonCall directly, so a button on a hidden screen works too, which
        // the Restart test relies on. A failed ASSERT returns from this helper alone; the calling
        // test goes on.
        ASSERT_NE(screen, nullptr);
        engine::GameObject* button = screen->FindChild(path);
        ASSERT_NE(button, nullptr) << path;
        auto* call = button->GetComponent<game::ButtonCall>();
        ASSERT_NE(call, nullptr) << path;
        call->Run();
    }

    /// The saved campaign record of the slot in use.
    static engine::Json SavedCampaign() {
        // Reads the stored text and not the fields of CampaignData, so it shows that a step has
        // saved its changes. Text that does not parse gives an empty object, and value() then
        // returns the caller's default, which is chosen to fail the check.
        auto parsed = engine::ParseJson(
            engine::PreferenceStore::Current()->GetString(CampaignData::SaveSlotKey(CampaignData::saveSlotIndex)));
        return parsed ? *parsed : engine::Json::object();
    }

    // Names of the analytics events, appended by the recorder installed in SetUp.
    std::vector<std::string> events;
    engine::Localization localization;
    // Owned by the ads manager. The pointers below are set by MakeMatch, stay null until then, and
    // refer to objects the scene owns.
    ScriptedAds* ads = nullptr;
    Hud* hud = nullptr;
    engine::GraphicRaycaster* raycaster = nullptr;
    TypedLevel* level = nullptr;
    Game* game = nullptr;
    engine::GameObject* notice = nullptr;
};

// --- Campaign ----------------------------------------------------------------------

class CampaignCompletion : public GameEndTest, public ::testing::WithParamInterface<int> {};

// Level 12 is the last one, so this win finishes the campaign. It pays the stars for the whole
// campaign and loads the ending, with no win screen in between.
TEST_P(CampaignCompletion, LastLevelOnAFreshCampaignFinishesItWithFiveStarsAndTheEnding) {
    const int difficulty = GetParam();
    MakeMatch(GameType::CAMPAIGN);
    CampaignData::level = 12;
    CampaignData::difficulty = difficulty;
    RunFrames(60);
    // Taken before DelayedWin with no frame in between, so the saved time has to equal it. The
    // sixty frames before keep it from being zero.
    const float played = static_cast<float>(engine::Time::TimeSinceLevelLoad());
    UserWins();
    game->DelayedWin();

    EXPECT_TRUE(CampaignData::isCampaignFinished);
    EXPECT_EQ(game::LootBoxData::GetCurrentStars(), game::LootBoxData::STARS_FOR_COMPLETING_CAMPAIGN);
    const Achievement finish[] = {Achievement::FINISH_NORMAL, Achievement::FINISH_HARD, Achievement::FINISH_INSANE};
    // The achievement must match the difficulty exactly: difficulty 1 unlocks FINISH_HARD and
    // neither of the other two.
    for (int d = 0; d < 3; ++d)
        EXPECT_EQ(AchievementsData::IsUnlocked(AchievementsData::TypeName(finish[d])), d == difficulty) << d;
    EXPECT_EQ(Loading(), "EndOfGame");
    ASSERT_NE(LoadingScreen::instance, nullptr);
    EXPECT_TRUE(LoadingScreen::instance->Owner().ActiveInHierarchy()) << "every load shows the loading screen";
    EXPECT_FALSE(hud->winScreen->ActiveSelf()) << "the ending replaces the win screen";
    EXPECT_TRUE(Sent("Finish Level 12"));
    EXPECT_TRUE(Sent("Level Completed"));
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_NEAR(SavedCampaign().value("time", -1.0f), played, 1e-3);
    EXPECT_TRUE(SavedCampaign().value("isCampaignFinished", false));
}

INSTANTIATE_TEST_SUITE_P(EveryDifficulty, CampaignCompletion, ::testing::Values(0, 1, 2));

// Winning level 12 again after the ending takes another path: the ordinary campaign stars, the
// normal win screen, and no play time added to the 100 and 200 set here, although 90 frames ran.
TEST_F(GameEndTest, WinInAFinishedCampaignShowsTheWinScreenWithoutEventsOrPlayTime) {
    MakeMatch(GameType::CAMPAIGN);
    CampaignData::level = 12;
    CampaignData::isCampaignFinished = true;
    CampaignData::time = 100.0f;
    CampaignData::totalTime = 200.0f;
    RunFrames(90);
    UserWins();
    game->DelayedWin();

    EXPECT_TRUE(hud->winScreen->ActiveSelf());
    EXPECT_EQ(game::LootBoxData::GetCurrentStars(), game::LootBoxData::STARS_FOR_CAMPAIGN);
    // rfind with position 0 gives 0 exactly when the name starts with the prefix, so this rejects
    // a Finish Level event of any level.
    for (const std::string& e : events) EXPECT_NE(e.rfind("Finish Level", 0), 0u) << e;
    EXPECT_TRUE(Sent("Level Completed"));
    EXPECT_FLOAT_EQ(CampaignData::time, 100.0f);
    EXPECT_FLOAT_EQ(CampaignData::totalTime, 200.0f);
    EXPECT_TRUE(Menu().titleText->ActiveSelf());
    EXPECT_FALSE(Menu().tournamentModeProfiles->ActiveSelf());
    EXPECT_EQ(Menu().gemsText->text, "0");
    // 90 frames are 1.5 s at 60 frames a second and are shown as 1: whole seconds, rounded down.
    EXPECT_EQ(Menu().timeText->text, Game::FormatTime(1));
    EXPECT_EQ(Menu().winMessageText->text, localization.Translate("level1_winMessage"));
    EXPECT_EQ(Loading(), "");

    Click(hud->winScreen.Get(), "Continue");
    EXPECT_EQ(Loading(), "Map");
}

struct PointsCase {
    // Upgrade points before the win, which adds 2 of its own.
    int before;
    bool unlocked;
};

class NoUpgradesAchievement : public GameEndTest, public ::testing::WithParamInterface<PointsCase> {};

// The points of the win are added first and the total is compared afterwards: 22 + 2 = 24 unlocks
// the achievement, while 21 and 23 end at 23 and 25 and do not.
TEST_P(NoUpgradesAchievement, UnlockedOnlyAtExactlyTwentyFourPointsAfterTheCompletingWin) {
    MakeMatch(GameType::CAMPAIGN);
    CampaignData::level = 12;
    CampaignData::upgradePoints = GetParam().before;
    UserWins();
    game->DelayedWin();
    EXPECT_EQ(CampaignData::upgradePoints, GetParam().before + 2);
    EXPECT_EQ(AchievementsData::IsUnlocked("DONT_NEED_NO_UPGRADES"), GetParam().unlocked);
}

INSTANTIATE_TEST_SUITE_P(AroundTwentyFour, NoUpgradesAchievement,
                         ::testing::Values(PointsCase{21, false}, PointsCase{22, true}, PointsCase{23, false}));

TEST_F(GameEndTest, ReachingLevelTwoShowsTheArcherThenTheCastleArchersThenLeaves) {
    MakeMatch(GameType::CAMPAIGN);
    CampaignData::level = 1;
    UserWins();
    game->DelayedWin();
    ASSERT_EQ(CampaignData::level, 2);
    // Reaching level 2 queues two kinds. Continue opens the unlock screen in place of leaving, the
    // first Close moves on to the second kind, and the next one finds the queue empty and asks for
    // the armory.
    Click(hud->winScreen.Get(), "Continue");

    engine::GameObject* menu = hud->unitUnlockedMenu.Get();
    EXPECT_TRUE(menu->ActiveSelf());
    EXPECT_FALSE(hud->winScreen->ActiveSelf());
    // Collects the kinds whose group is switched on, so a group left on from the previous showing
    // would make the comparison fail.
    auto shown = [&] {
        std::vector<std::string> names;
        for (const char* kind : {"ARCHER", "CASTLE_ARCHER", "RIVOREZURA", "VUVIVAZU", "VEVERORO", "GIANT"})
            if (menu->FindChild(kind)->ActiveSelf()) names.emplace_back(kind);
        return names;
    };
    EXPECT_EQ(shown(), std::vector<std::string>{"ARCHER"});
    Click(menu, "Close");
    EXPECT_EQ(shown(), std::vector<std::string>{"CASTLE_ARCHER"});
    EXPECT_EQ(Loading(), "");
    Click(menu, "Close");
    EXPECT_EQ(Loading(), "Armory");
}

// The kinds each reached level brings, shown one per showing of the screen; the last
// close leaves for the armory.
struct UnlockCase {
    // The win raises the level by one, so 3 here stands for the kinds that level 4 brings.
    int levelBefore;
    std::vector<std::string> kinds;
};

class UnlockQueue : public GameEndTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockQueue, EachKindOfTheReachedLevelInTurnThenTheArmory) {
    const UnlockCase& expected = GetParam();
    // Capturing starts before the match is made, so the counts cover both the win and the click on
    // Continue.
    engine::LogCapture log;
    MakeMatch(GameType::CAMPAIGN);
    CampaignData::level = expected.levelBefore;
    UserWins();
    game->DelayedWin();
    Click(hud->winScreen.Get(), "Continue");

    engine::GameObject* menu = hud->unitUnlockedMenu.Get();
    const std::string reached = std::to_string(expected.levelBefore + 1);
    EXPECT_EQ(log.Count("Show unlock: " + reached), 1u);
    for (const std::string& kind : expected.kinds) EXPECT_EQ(log.Count("Unlock unit: " + kind), 1u) << kind;
    // The order in kinds matters: at showing i the group of kinds[i] must be on and the other five
    // off.
    for (size_t i = 0; i < expected.kinds.size(); ++i) {
        ASSERT_TRUE(menu->ActiveInHierarchy()) << i;
        for (const char* kind : {"ARCHER", "CASTLE_ARCHER", "RIVOREZURA", "VUVIVAZU", "VEVERORO", "GIANT"}) {
            engine::GameObject* group = menu->FindChild(kind);
            ASSERT_NE(group, nullptr) << kind;
            EXPECT_EQ(group->ActiveSelf(), kind == expected.kinds[i]) << kind << " at showing " << i;
        }
        // The group's own switch says nothing about its parents or its figure; this checks the
        // whole chain down to the figure.
        EXPECT_TRUE(menu->FindChild(expected.kinds[i] + "/Figure")->ActiveInHierarchy());
        EXPECT_EQ(Loading(), "");
        Click(menu, "Close");
    }
    // Each Close looks at the queue again, the last one included, so there are as many checks as
    // kinds.
    EXPECT_EQ(log.Count("Check for more to unlock"), expected.kinds.size());
    // The queue is static, so an entry left behind would turn up in a later match.
    EXPECT_TRUE(game::UnitUnlocked::unitsToUnlock.empty());
    EXPECT_EQ(Loading(), "Armory");
}

INSTANTIATE_TEST_SUITE_P(ReachedLevels, UnlockQueue,
                         ::testing::Values(UnlockCase{1, {"ARCHER", "CASTLE_ARCHER"}}, UnlockCase{3, {"RIVOREZURA"}},
                                           UnlockCase{4, {"VUVIVAZU"}}, UnlockCase{6, {"VEVERORO"}},
                                           UnlockCase{9, {"GIANT"}}));

TEST_F(GameEndTest, TheUnlockScreenShownWithNothingQueuedHidesItselfAgain) {
    MakeMatch(GameType::CAMPAIGN);
    engine::LogCapture log;
    game::UnitUnlocked::unitsToUnlock.clear();
    // Switching the screen on makes it look at the queue. With nothing there it switches itself
    // off within the same call, so no frame is needed before the check.
    hud->unitUnlockedMenu->SetActive(true);
    EXPECT_FALSE(hud->unitUnlockedMenu->ActiveSelf());
    EXPECT_EQ(log.Count("Nothing to unlock so disable"), 1u);
    EXPECT_EQ(Loading(), "");
}

// The defeat screen's description: the opponent's winning line only while the
// tournament slot is in use and the opponent has one; the level's tip otherwise,
// also with the tournament slot in use but no opponent or no lines.
struct DefeatCase {
    bool tournamentSlot;
    bool opponent;
    std::vector<std::string> aiWon;
    bool showsLine;
};

class DefeatDescription : public GameEndTest, public ::testing::WithParamInterface<DefeatCase> {};

TEST_P(DefeatDescription, TheOpponentsLineInTheTournamentSlotElseTheLevelsTip) {
    const DefeatCase& c = GetParam();
    MakeMatch(GameType::CAMPAIGN);
    level->tip = "level1_tip";
    if (c.opponent) {
        auto* opponent = engine::GameObject::Create("Opponent")->AddComponent<game::Personality>();
        opponent->aiWon = c.aiWon;
        level->personality = opponent;
    }
    // The save slot decides, since the level's type stays CAMPAIGN in all five cases. The slot,
    // the tip and the opponent have to be set before the screen is shown, because the description
    // is chosen when it becomes active.
    if (c.tournamentSlot) CampaignData::SetSaveSlot(CampaignData::TOURNAMENT_SAVE_SLOT);
    hud->defeatScreen->SetActive(true);
    engine::GameObject* tip = hud->defeatScreen->FindChild("Tip");
    ASSERT_NE(tip, nullptr);
    const std::string& shown = tip->GetComponent<engine::Text>()->text;
    // aiWon holds one line in the case that shows it, so the expected text is certain.
    if (c.showsLine) EXPECT_EQ(shown, c.aiWon.front());
    else EXPECT_EQ(shown, localization.Translate("level1_tip"));
    // Two empty texts would compare equal above, so the label must also hold something.
    EXPECT_FALSE(shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    SlotsAndOpponents, DefeatDescription,
    ::testing::Values(DefeatCase{false, false, {}, false}, DefeatCase{false, true, {"Too easy."}, false},
                      DefeatCase{true, true, {"Too easy."}, true}, DefeatCase{true, false, {}, false},
                      DefeatCase{true, true, {}, false}));

TEST_F(GameEndTest, CampaignLossShowsTheTipOnTheDefeatScreen) {
    MakeMatch(GameType::CAMPAIGN);
    level->tip = "level1_tip";
    UserLoses();
    // Takes the path of a real loss: DelayedLose itself switches the screen on.
    game->DelayedLose();
    ASSERT_TRUE(hud->defeatScreen->ActiveSelf());
    EXPECT_EQ(hud->defeatScreen->FindChild("Tip")->GetComponent<engine::Text>()->text,
              localization.Translate("level1_tip"));
}

TEST_F(GameEndTest, ReachingLevelThreeLeavesAtOnce) {
    MakeMatch(GameType::CAMPAIGN);
    CampaignData::level = 2;
    UserWins();
    game->DelayedWin();
    // Called directly, without the Continue button. Level 3 brings no new kind, so the unlock
    // screen stays hidden and the armory is asked for within this call.
    game->ShowUnlockOrQuit();
    EXPECT_FALSE(hud->unitUnlockedMenu->ActiveSelf());
    EXPECT_EQ(Loading(), "Armory");
}

TEST_F(GameEndTest, CampaignLossShowsTheDefeatScreenSavesPlayTimeAndGoesToTheMap) {
    MakeMatch(GameType::CAMPAIGN);
    // A starting total of 50 shows that the loss adds the played time to the total and does not
    // replace it: 120 frames give about 50 + 2 = 52.
    CampaignData::totalTime = 50.0f;
    RunFrames(120);
    const float played = static_cast<float>(engine::Time::TimeSinceLevelLoad());
    UserLoses();
    game->DelayedLose();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(hud->defeatScreen->ActiveSelf());
    EXPECT_NEAR(SavedCampaign().value("totalTime", -1.0f), 50.0f + played, 1e-3);

    Click(hud->defeatScreen.Get(), "Continue");
    EXPECT_EQ(Loading(), "Map");
}

TEST_F(GameEndTest, CampaignRestartSavesPlayTimeAndReplaysTheMatchDirectly) {
    MakeMatch(GameType::CAMPAIGN);
    RunFrames(60);
    const float played = static_cast<float>(engine::Time::TimeSinceLevelLoad());
    // Time is stopped as it is under an open pause menu. Restart has to set the scale back to 1,
    // or the new match would stand still.
    engine::Time::SetTimeScale(0.0f);
    Click(hud->pauseMenu.Get(), "Restart");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_NEAR(SavedCampaign().value("totalTime", -1.0f), played, 1e-3);
    EXPECT_EQ(Loading(), "") << "not through the loading screen";
    EXPECT_EQ(ads->interstitialShows, 1);
    // The direct load takes effect during the next frame, so the active scene is checked after
    // one. It is the small Game scene written in SetUp.
    RunFrames(1);
    EXPECT_EQ(engine->Scenes().ActiveScene().Name(), "Game");
}

TEST_F(GameEndTest, PauseMenuResumeHidesItAndMainMenuLeaves) {
    MakeMatch(GameType::CAMPAIGN);
    hud->pauseMenu->SetActive(true);
    Click(hud->pauseMenu.Get(), "Resume");
    EXPECT_FALSE(hud->pauseMenu->ActiveSelf());
    // The menu is already hidden here; Click runs the binding all the same.
    Click(hud->pauseMenu.Get(), "MainMenu");
    EXPECT_EQ(Loading(), "MainMenu");
}

// --- Tournament --------------------------------------------------------------------

struct TournamentCase {
    // A win at tier 1 pays the stars for winning the tournament, one at tier 3 those for a single
    // round.
    int tierBefore;
    int stars;
};

class TournamentWin : public GameEndTest, public ::testing::WithParamInterface<TournamentCase> {};

TEST_P(TournamentWin, AwardsStarsByTheBracketAndShowsOnlyTheOpponentsPicture) {
    MakeMatch(GameType::TOURNAMENT);
    TournamentData::StartTournament(0);
    // Set after StartTournament, so that starting the tournament cannot replace the tier of the
    // case.
    TournamentData::tier = GetParam().tierBefore;
    auto* opponent = engine::GameObject::Create("Opponent")->AddComponent<game::Personality>();
    opponent->type = game::PersonalityType::GRANDMA;
    // With a single line in aiLost the win message is certain, whichever way an entry is picked.
    opponent->aiLost = {"Well played, dear."};
    opponent->name = "Granny Gert";
    level->personality = opponent;
    UserWins();
    game->DelayedWin();

    EXPECT_EQ(game::LootBoxData::GetCurrentStars(), GetParam().stars);
    EXPECT_TRUE(hud->winScreen->ActiveSelf());
    EXPECT_FALSE(Menu().titleText->ActiveSelf());
    ASSERT_TRUE(Menu().tournamentModeProfiles->ActiveSelf());
    // The count guards the loop: if no picture were named grandma, all of them would be off as
    // expected and the loop alone would pass.
    int shown = 0;
    for (engine::GameObject* picture : Menu().tournamentModeProfiles->GetTransform().Children()) {
        EXPECT_EQ(picture->ActiveSelf(), picture->Name() == "grandma") << picture->Name();
        shown += picture->ActiveSelf();
        // The picture's label reads the opponent's name, as the bracket does.
        if (picture->ActiveSelf()) {
            for (const engine::Text* label : picture->GetComponentsInChildren<engine::Text>(true)) {
                EXPECT_EQ(label->text, "Granny Gert");
            }
        }
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Menu().winMessageText->text, "Well played, dear.");
}

INSTANTIATE_TEST_SUITE_P(Bracket, TournamentWin,
                         ::testing::Values(TournamentCase{1, game::LootBoxData::STARS_FOR_WINNING_TOURNAMNET},
                                           TournamentCase{3, game::LootBoxData::STARS_FOR_TOURNAMNET}));

// How the offered video ends, or why none is shown: with NOT_READY no video is available, with
// ADS_OFF one is available but ads are disabled.
enum class VideoEnd { NOT_READY, REWARD, CLOSED, FAILED, ADS_OFF };

class TournamentLeave : public GameEndTest, public ::testing::WithParamInterface<VideoEnd> {};

TEST_P(TournamentLeave, AWonRoundAlwaysReachesTheTournamentScreen) {
    const VideoEnd end = GetParam();
    MakeMatch(GameType::TOURNAMENT);
    TournamentData::StartTournament(0);
    // The video is ready for ADS_OFF as well, so in that case hasDisabledAds alone holds it back.
    ads->videoReady = end != VideoEnd::NOT_READY;
    game::ShopData::hasDisabledAds = end == VideoEnd::ADS_OFF;
    UserWins();
    game->Quit();

    const bool video = end == VideoEnd::REWARD || end == VideoEnd::CLOSED || end == VideoEnd::FAILED;
    EXPECT_EQ(ads->videoShows, video ? 1 : 0);
    if (!video) {
        EXPECT_EQ(Loading(), "Tournament");
        return;
    }
    EXPECT_EQ(Loading(), "") << "the scene waits for the video";
    switch (end) {
    case VideoEnd::REWARD:
        // A watched video raises three events in a row. The scene is checked after all of them, so
        // the test does not fix which one starts the load.
        ads->rewardedVideoEnded.Invoke();
        ads->rewardedVideoRewarded.Invoke(1, "reward");
        ads->rewardedVideoClosed.Invoke();
        break;
    case VideoEnd::CLOSED: ads->rewardedVideoClosed.Invoke(); break;
    // NOT_READY and ADS_OFF have returned above, so FAILED is the one value that arrives here.
    default: ads->rewardedVideoShowFailed.Invoke(engine::AdsMediation::ERROR_NOT_READY, "not ready"); break;
    }
    EXPECT_EQ(Loading(), "Tournament");
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, TournamentLeave,
                         ::testing::Values(VideoEnd::NOT_READY, VideoEnd::REWARD, VideoEnd::CLOSED, VideoEnd::FAILED,
                                           VideoEnd::ADS_OFF));

TEST_F(GameEndTest, TournamentLossFinishesTheTournamentAndLeavesWithoutAScreen) {
    MakeMatch(GameType::TOURNAMENT);
    TournamentData::StartTournament(0);
    UserLoses();
    // A lost round ends the whole tournament. DelayedLose asks for the tournament scene itself, as
    // there is no defeat screen with a button to click.
    game->DelayedLose();
    EXPECT_FALSE(TournamentData::hasStarted);
    EXPECT_FALSE(hud->defeatScreen->ActiveSelf());
    EXPECT_EQ(ads->videoShows, 0) << "a finished tournament offers no video";
    EXPECT_EQ(Loading(), "Tournament");
}

// --- Endless night -----------------------------------------------------------------

struct EndlessPointsCase {
    // Upgrade points before the win and after it. The win adds 2 and the total is held between 0
    // and 99: 98 + 2 = 100 becomes 99, and -5 + 2 = -3 becomes 0.
    int before;
    int after;
};

class EndlessWin : public GameEndTest, public ::testing::WithParamInterface<EndlessPointsCase> {};

TEST_P(EndlessWin, OneStarTwoPointsWithinTheCapAndTheKillCounts) {
    MakeMatch(GameType::ENDLESS_DEADS);
    CampaignData::upgradePoints = GetParam().before;
    // 12 killed in all, 7 of them before this night, so the message has to read 12 - 7 = 5 for the
    // night and 12 for the total.
    game::EndlessDeadsData::SetZombiesKilled(12);
    game::EndlessDeads::zombiesKilledBefore = 7;
    UserWins();
    game->DelayedWin();

    EXPECT_EQ(game::LootBoxData::GetCurrentStars(), game::LootBoxData::STARS_FOR_ENDLESS_DEADS);
    EXPECT_EQ(CampaignData::upgradePoints, GetParam().after);
    // The stored record is checked too, so the limited value is also the one that a later load
    // reads.
    EXPECT_EQ(SavedCampaign().value("upgradePoints", -1), GetParam().after);
    EXPECT_TRUE(hud->winScreen->ActiveSelf());
    EXPECT_TRUE(Menu().endlessBackground->ActiveSelf());
    // An endless win has a gems label of its own; the campaign's gems and time labels are hidden.
    EXPECT_FALSE(Menu().gemsText->Owner().ActiveSelf());
    EXPECT_FALSE(Menu().timeText->Owner().ActiveSelf());
    EXPECT_TRUE(Menu().gemsEndlessText->Owner().ActiveSelf());
    EXPECT_EQ(Menu().winMessageText->text, "5 " + localization.Translate("deads_killed_this_night") + "\n12 " +
                                               localization.Translate("deads_killed_total"));

    Click(hud->winScreen.Get(), "Continue");
    EXPECT_EQ(Loading(), "Armory");
}

INSTANTIATE_TEST_SUITE_P(Points, EndlessWin,
                         ::testing::Values(EndlessPointsCase{10, 12}, EndlessPointsCase{98, 99},
                                           EndlessPointsCase{99, 99}, EndlessPointsCase{-5, 0}));

// A kill during a win's rewards must not keep half of them: the level, its points, the
// gems, the stars and the achievements go to the disk together.
class WinIsOneCommit : public GameEndTest, public ::testing::WithParamInterface<GameType> {};

TEST_P(WinIsOneCommit, EveryRecordTheWinChangesIsWrittenInOneCommit) {
    MakeMatch(GetParam());
    CampaignData::level = GetParam() == GameType::CAMPAIGN ? 12 : 1; // the campaign's last win changes the most
    RunFrames(10);
    UserWins();
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    ASSERT_NE(store, nullptr);
    // Writes out what the setup left pending, so the commit counter and the pending flag below
    // speak of the win alone.
    store->Flush();
    const int64_t before = store->Commits();
    game->DelayedWin();
    EXPECT_EQ(store->Commits(), before + 1);
    // A single commit is not enough by itself: a change still waiting here would be lost if the
    // game were killed now.
    EXPECT_FALSE(store->HasPendingWrites());
}

INSTANTIATE_TEST_SUITE_P(EveryGameType, WinIsOneCommit,
                         ::testing::Values(GameType::CAMPAIGN, GameType::TOURNAMENT, GameType::ENDLESS_DEADS));

TEST_F(GameEndTest, EndlessLossShowsItsScreenEndsTheRunAndGoesToTheEnd) {
    MakeMatch(GameType::ENDLESS_DEADS);
    UserLoses();
    game->DelayedLose();
    EXPECT_TRUE(hud->endlessDeadsDefeatScreen->ActiveSelf());
    // The match began in slot 0, so finding the endless slot shows that the loss itself switched
    // to it. The next scene is asked for while the defeat screen is up, without a click.
    EXPECT_EQ(CampaignData::saveSlotIndex, CampaignData::ENDLESS_DEADS_SAVE_SLOT) << "a new run was started";
    EXPECT_EQ(Loading(), "EndOfDeads");
}

struct SaveAndQuitCase {
    int frames;       ///< of 0.3 s
    float lastFrame;  ///< one more frame of this length
    // Whether the night may still be left: yes at 29.9 s, no at 30.0 s. When it may not, the
    // notice is shown and no scene is loaded.
    bool leaves;
};

class SaveAndQuit : public GameEndTest, public ::testing::WithParamInterface<SaveAndQuitCase> {};

TEST_P(SaveAndQuit, LeavesOnlyInTheFirstThirtySecondsOfTheNight) {
    MakeMatch(GameType::ENDLESS_DEADS);
    const double start = engine::Time::TimeSinceLevelLoad();
    // Long frames reach the limit quickly: 99 x 0.3 + 0.2 = 29.9 s, and 100 x 0.3 = 30.0 s.
    for (int i = 0; i < GetParam().frames; ++i) engine->Frame(0.3f);
    if (GetParam().lastFrame > 0) engine->Frame(GetParam().lastFrame);
    // Makes sure the clock stands on the intended side of the limit before leaving is tried, so a
    // clock that counted long frames differently would fail here and not in the checks below.
    ASSERT_NEAR(engine::Time::TimeSinceLevelLoad() - start, GetParam().leaves ? 29.9 : 30.0, 1e-4);
    game->SaveAndQuitForEndlessDeads();
    EXPECT_EQ(Loading(), GetParam().leaves ? "EndlessDeadsPlay" : "");
    EXPECT_EQ(notice->ActiveSelf(), !GetParam().leaves);
}

INSTANTIATE_TEST_SUITE_P(AroundThirtySeconds, SaveAndQuit,
                         ::testing::Values(SaveAndQuitCase{99, 0.2f, true}, SaveAndQuitCase{100, 0.0f, false}));

// --- The shop over a match -----------------------------------------------------------

TEST_F(GameEndTest, ShopOverAMatchStopsTimeBlocksTheDisplayAndCloseResumes) {
    MakeMatch(GameType::CAMPAIGN);
    RunFrames(1);
    // Time stops and the loading screen shows within the call, but the shop itself appears some
    // frames later. The second call falls into that interval and must not queue another shop.
    game->OpenShop();
    game->OpenShop(); // while the first request loads
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(LoadingScreen::isManualMode);
    RunFrames(3);
    ASSERT_NE(game::Shop::instance, nullptr);
    int shops = 0;
    for (engine::GameObject* root : engine->Scenes().ActiveScene().Roots()) shops += root->Name() == "Shop";
    EXPECT_EQ(shops, 1) << "the second request was ignored";
    // Without its raycaster the match display takes no touches, so a press on the shop cannot
    // reach a button behind it.
    EXPECT_FALSE(raycaster->Enabled());
    EXPECT_FALSE(LoadingScreen::isManualMode) << "the shop hides the loading screen when it starts";
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    game->OpenShop(); // while it is open
    // Gives a second shop time to appear, if one had been requested, before the roots are counted
    // again.
    RunFrames(2);
    shops = 0;
    for (engine::GameObject* root : engine->Scenes().ActiveScene().Roots()) shops += root->Name() == "Shop";
    EXPECT_EQ(shops, 1);

    // Back restores time and touches within the call, while the shop object goes away during the
    // next frame; hence the frame before the instance is checked.
    game::Shop::instance->Back();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(raycaster->Enabled());
    RunFrames(1);
    EXPECT_EQ(game::Shop::instance, nullptr);
}

TEST_F(GameEndTest, ShopOutsideAMatchGoesBackToTheSceneBefore) {
    engine::GameObject* shopObject = templates->Instantiate("Shop");
    ASSERT_NE(shopObject, nullptr);
    // No match is made in this test, so Back has nothing to resume and loads the scene named here.
    LoadingScreen::previousLevel = "Armory";
    game::Shop::instance->Back();
    EXPECT_EQ(Loading(), "Armory");
}

TEST_F(GameEndTest, PlayRandomSoundPlaysOneEntryOnceAtTheCameraWithItsVolume) {
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    // A position away from the origin shows that the sound is placed at the camera and not left at
    // a default.
    camera->GetTransform().SetPosition({12.0f, -2.2f, -10.0f});
    camera->AddComponent<engine::Camera>();
    // Finds played sounds by their scene roots, which are named One shot audio and carry the audio
    // source.
    auto oneShots = [&] {
        std::vector<engine::AudioSource*> found;
        for (engine::GameObject* root : engine->Scenes().ActiveScene().Roots())
            if (root->Name() == "One shot audio") found.push_back(root->GetComponent<engine::AudioSource>());
        return found;
    };
    // An empty list is allowed and creates no audio object.
    Game::PlayRandomSound({});
    EXPECT_TRUE(oneShots().empty());

    Game::SoundEffect effect;
    effect.clip.path = "Sounds/ArmoryUpgrade_1";
    effect.volume = 0.4f;
    // With one entry the random pick is certain, so its volume can be checked.
    Game::PlayRandomSound({effect});
    const auto played = oneShots();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_FLOAT_EQ(played[0]->volume, 0.4f);
    EXPECT_FLOAT_EQ(played[0]->Owner().GetTransform().Position().x, 12.0f);
}

// --- Over the whole match scene ------------------------------------------------------

class GameEndScenario : public matchtest::MatchFixture {
protected:
    // Builds on MatchFixture directly: StartMatch brings the whole scene, so nothing is assembled
    // by hand. The records are static and are therefore reset before and after each test.
    void SetUp() override {
        MatchFixture::SetUp();
        AchievementsData::ResetState();
        game::LootBoxData::ResetForTests();
        TournamentData::ResetForTests();
    }
    void TearDown() override {
        AchievementsData::ResetState();
        game::LootBoxData::ResetForTests();
        TournamentData::ResetForTests();
        MatchFixture::TearDown();
    }
};

TEST_F(GameEndScenario, AWonMatchShowsTheWinScreenFourSecondsLaterAndContinueLeavesForTheArmory) {
    Game& match = StartMatch("Skirmish");
    ASSERT_NE(Hud::instance, nullptr);
    ASSERT_TRUE(Hud::instance->winScreen);
    RunGameSeconds(1.0);
    match.Win();
    // Checks either side of the delay: 3.9 s is too early, and 0.2 s more passes the 4 s.
    RunGameSeconds(3.9);
    EXPECT_FALSE(Hud::instance->winScreen->ActiveInHierarchy()) << "the match goes on for 4 s";
    RunGameSeconds(0.2, 20);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Hud::instance->winScreen->ActiveInHierarchy());
    EXPECT_EQ(CampaignData::level, 2);

    engine::GameObject* button = Hud::instance->winScreen->FindChild("Continue");
    ASSERT_NE(button, nullptr);
    // Presses the button itself with pointer down and up, where the tests above run its binding,
    // so the way from Button to ButtonCall is covered too.
    auto* press = button->GetComponent<engine::Button>();
    ASSERT_NE(press, nullptr);
    press->PointerDown(0);
    press->PointerUp(0, true);
    EXPECT_TRUE(Hud::instance->unitUnlockedMenu->ActiveInHierarchy()) << "level 2 brings the archers";
    RunFrames(1);
    engine::GameObject* close = Hud::instance->unitUnlockedMenu->FindChild("Close");
    ASSERT_NE(close, nullptr);
    // One press for the archer and one for the castle archer; the second finds the queue empty and
    // leaves for the armory.
    for (int i = 0; i < 2; ++i) {
        close->GetComponent<engine::Button>()->PointerDown(0);
        close->GetComponent<engine::Button>()->PointerUp(0, true);
    }
    ASSERT_TRUE(LoadingScreen::loadingAsyncOperation);
    EXPECT_EQ(LoadingScreen::loadingAsyncOperation->SceneName(), "Armory");
}

TEST_F(GameEndScenario, ALostMatchShowsTheDefeatScreenThreeSecondsLater) {
    Game& match = StartMatch("Skirmish");
    RunGameSeconds(1.0);
    match.Lose();
    // 2.9 s and then 3.1 s in all lie on either side of the 3 s delay, which is a second shorter
    // than after a win.
    RunGameSeconds(2.9);
    ASSERT_TRUE(Hud::instance && Hud::instance->defeatScreen);
    EXPECT_FALSE(Hud::instance->defeatScreen->ActiveInHierarchy()) << "the match goes on for 3 s";
    RunGameSeconds(0.2, 20);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Hud::instance->defeatScreen->ActiveInHierarchy());
    EXPECT_FALSE(Hud::instance->winScreen->ActiveInHierarchy());
}

} // namespace
