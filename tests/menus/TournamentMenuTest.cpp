/*
 * Tests the tournament menu scene against a store on disk: which screen opens, what the buttons
 * pay and save, and what a later run reads back. A test first writes the store through Earlier,
 * which ends in a simulated restart, then opens the scene with OpenTournament, whose argument is
 * the scene the player came from. Clicks and key presses drive the menu, and the checks read scene
 * objects by path as well as the static ShopData and TournamentData. Because those statics outlive
 * a scene, tests about saving call Restart and load again before checking. Time comes from the
 * fixture's `now`, which stands still until a test moves it.
 */
#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/platform/Application.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/AvatarSelectMenu.h"
#include "menus/Shop.h"
#include "menus/TournamentMenuFixture.h"

namespace tournamenttest {
namespace {

using game::ShopData;
using game::TournamentData;

// One row of the screen table: the stored state and the previous scene go in, the one visible
// screen and its surroundings come out. `shown` must be spelled exactly like an entry of the
// `screens` list in the test, since the two are compared as strings.
struct ScreenCase {
    const char* name;
    State state;
    const char* cameFrom;
    const char* shown; ///< under TournamentCanvas/ or a root
    const char* log;
    bool backShown;
    bool musicOn;
};

class TournamentScreenChoice : public TournamentMenuFixture, public ::testing::WithParamInterface<ScreenCase> {};

// Checks the chosen screen together with the four that must stay hidden, so two screens showing at
// once fail as surely as the wrong one.
TEST_P(TournamentScreenChoice, TheStoreStateChoosesTheScreen) {
    const ScreenCase& c = GetParam();
    // The 3000 seconds matter only to the WAITING row; Earlier ignores them for the other states.
    Earlier(c.state, 0, 3000);
    // The capture has to exist before the scene opens, because the expected line is logged while
    // the scene chooses its screen.
    engine::LogCapture log;
    OpenTournament(c.cameFrom);
    const std::vector<std::string> screens = {
        "TournamentCanvas/Screens/TimerScreen", "TournamentCanvas/Screens/StartScreen",
        "TournamentCanvas/Screens/ResumeScreen", "TournamentCanvas/TournamentScreen", "WinLossCanvas"};
    // Both sides are booleans: the path equal to `shown` must be active and every other one
    // inactive.
    for (const std::string& screen : screens) EXPECT_EQ(Active(screen), screen == c.shown) << screen;
    EXPECT_EQ(log.Count(c.log), 1) << c.log;
    EXPECT_EQ(Active("TournamentCanvas/BackButton"), c.backShown);
    EXPECT_EQ(Active("TournamentCanvas/TopRightMenu"), c.backShown);
    EXPECT_EQ(Active("TournamentMusic"), c.musicOn);
    EXPECT_FALSE(Active("TournamentCanvas/TrophyRoom"));
    EXPECT_FALSE(Active("TournamentCanvas/AvatarSelection"));
}

// FromAMatch and FromTheMainMenu store the same state and differ only in the previous scene: after
// a match the bracket opens directly and the back button is hidden, while from the main menu the
// resume screen comes first. Finished is the only row without music.
INSTANTIATE_TEST_SUITE_P(
    States, TournamentScreenChoice,
    ::testing::Values(
        ScreenCase{"Waiting", State::WAITING, "MainMenu", "TournamentCanvas/Screens/TimerScreen", "Show timer screen", true, true},
        ScreenCase{"Ready", State::READY_TO_START, "MainMenu", "TournamentCanvas/Screens/StartScreen", "Show start screen", true, true},
        ScreenCase{"FromAMatch", State::IN_PROGRESS, "Game", "TournamentCanvas/TournamentScreen", "Show ladder screen", false, true},
        ScreenCase{"FromTheMainMenu", State::IN_PROGRESS, "MainMenu", "TournamentCanvas/Screens/ResumeScreen", "Show tournament screen", true, true},
        ScreenCase{"Finished", State::WIN_LOSS, "Game", "WinLossCanvas", "Show win loss screen", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

using TournamentMenuTest = TournamentMenuFixture;

// Hours and minutes are cut down to whole numbers, and the price is one gem per whole minute left.
// With 3599 seconds that gives 0 hours, 59 minutes and 59 gems; with 59 seconds the clock reads
// 0:00 and the price is 0 although the wait still runs. The bar's x scale is the share of the
// 10800 seconds left, about 0.333 for 3599.
TEST_F(TournamentMenuTest, TheWaitShowsHoursMinutesBarAndPrice) {
    struct Case { int64_t left; const char* hours; const char* minutes; float bar; const char* gems; };
    for (const Case& c : {Case{10800, "3", "0", 1.0f, "180"}, Case{3599, "0", "59", 3599.0f / 10800, "59"},
                          Case{59, "0", "0", 59.0f / 10800, "0"}}) {
        Earlier(State::WAITING, 0, c.left);
        OpenTournament();
        const std::string wait = std::string(SCREENS) + "TimerScreen/WaitBoard/";
        EXPECT_TRUE(Active(wait)) << c.left;
        EXPECT_EQ(TextAt(wait + "Clock/Hours"), c.hours) << c.left;
        EXPECT_EQ(TextAt(wait + "Clock/Minutes"), c.minutes) << c.left;
        EXPECT_NEAR(Find(wait + "BarBack/Bar")->GetTransform().LocalScale().x, c.bar, 1e-3) << c.left;
        EXPECT_EQ(TextAt(wait + "SkipButton/Cost"), c.gems) << c.left;
    }
    // The wait runs out on the wall clock: the ready board takes over.
    now += 60;
    // The last case left 59 seconds, so moving the clock by 60 ends the wait while the scene is
    // open; the frames let the menu notice it without a reload.
    RunFrames(2);
    EXPECT_TRUE(Active(std::string(SCREENS) + "TimerScreen/ReadyToStartBoard"));
    EXPECT_FALSE(Active(std::string(SCREENS) + "TimerScreen/WaitBoard"));
}

// 3599 seconds cost 59 gems, exactly what the player owns, so this is the boundary where paying
// still works and leaves 0.
TEST_F(TournamentMenuTest, SkippingPaysTheGemsAndEndsTheWaitInOneCommit) {
    Earlier(State::WAITING, 59, 3599);
    OpenTournament("MainMenu");
    // Read after the scene has opened, so that writes made by the setup or by opening are not
    // counted.
    const int64_t commits = store->Commits();
    ClickPath(std::string(SCREENS) + "TimerScreen/WaitBoard/SkipButton");
    EXPECT_EQ(store->Commits() - commits, 1) << "gems and tournament together";
    EXPECT_EQ(ShopData::gems, 0);
    EXPECT_TRUE(Active(std::string(SCREENS) + "StartScreen"));
    EXPECT_TRUE(Reported("Skip Wait"));

    Restart(); // read back from disk
    ShopData::Load();
    TournamentData::Load();
    EXPECT_EQ(ShopData::gems, 0);
    EXPECT_EQ(TournamentData::GetTournamentState(), State::READY_TO_START);
}

// One gem short of the price of 59. The skip must leave both the gems and the wait as they were,
// and lead to the shop instead.
TEST_F(TournamentMenuTest, SkippingWithoutTheGemsOpensTheGemShopAndPaysNothing) {
    Earlier(State::WAITING, 58, 3599);
    OpenTournament("MainMenu");
    ClickPath(std::string(SCREENS) + "TimerScreen/WaitBoard/SkipButton");
    ASSERT_TRUE(RunUntilScene("Shop"));
    EXPECT_EQ(ShopData::gems, 58);
    // Loads again so that the state checked is the stored one, not just what was left in memory.
    TournamentData::Load();
    EXPECT_EQ(TournamentData::GetTournamentState(), State::WAITING);
}

// The stored loss is in the first round, where tier is 4. Continuing takes the 100 gems and puts
// the tournament back in progress at that same tier, so the round is replayed and not skipped.
TEST_F(TournamentMenuTest, ALostTournamentContinuedForGemsIsOneCommitAndShowsTheBracket) {
    Earlier(State::WIN_LOSS, 100);
    OpenTournament("Game");
    ASSERT_TRUE(Active("WinLossCanvas/LossScreen"));
    EXPECT_FALSE(Active("WinLossCanvas/WinScreen"));
    EXPECT_EQ(TextAt("WinLossCanvas/LossScreen/ContinueButton/Cost"), "100");
    const int64_t commits = store->Commits();
    ClickPath("WinLossCanvas/LossScreen/ContinueButton");
    EXPECT_EQ(store->Commits() - commits, 1) << "gems and tournament together";
    EXPECT_TRUE(Reported("Continue Tournament"));
    ASSERT_TRUE(RunUntilReloaded());
    EXPECT_TRUE(Active("TournamentCanvas/TournamentScreen")) << "the bracket, at the lost round";

    Restart();
    ShopData::Load();
    TournamentData::Load();
    EXPECT_EQ(ShopData::gems, 0);
    EXPECT_EQ(TournamentData::GetTournamentState(), State::IN_PROGRESS);
    EXPECT_EQ(TournamentData::tier, 4);
}

// With 99 of 100 gems the loss stays pending: coming back from the shop shows the loss screen
// again, so the player can still continue or give up.
TEST_F(TournamentMenuTest, ContinuingWithoutTheGemsOpensTheShopAndTheResultReturns) {
    Earlier(State::WIN_LOSS, 99);
    OpenTournament("Game");
    ClickPath("WinLossCanvas/LossScreen/ContinueButton");
    ASSERT_TRUE(RunUntilScene("Shop"));
    EXPECT_TRUE(game::Shop::instance != nullptr);
    EXPECT_EQ(ShopData::gems, 99);
    OpenTournament("Shop");
    EXPECT_TRUE(Active("WinLossCanvas/LossScreen"));
}

// The player has more than the 100 gems needed to continue, which shows that giving up charges
// nothing. After the reload the timer screen replaces the result.
TEST_F(TournamentMenuTest, GivingUpKeepsTheLossAndItsWait) {
    Earlier(State::WIN_LOSS, 500);
    OpenTournament("Game");
    ClickPath("WinLossCanvas/LossScreen/GiveUpButton");
    EXPECT_TRUE(Reported("Give Up Tournament"));
    ASSERT_TRUE(RunUntilReloaded());
    EXPECT_TRUE(Active(std::string(SCREENS) + "TimerScreen"));
    EXPECT_EQ(ShopData::gems, 500);
}

// Passing true for `won` makes Earlier advance the rounds until tier is 0 before finishing, which
// is what makes the result a win. The crown is already counted when the win screen shows, before
// the tap.
TEST_F(TournamentMenuTest, AWonTournamentGrantsItsCrownOnceAndTheTapLeadsToTheWait) {
    Earlier(State::WIN_LOSS, 0, 0, true);
    OpenTournament("Game");
    ASSERT_TRUE(Active("WinLossCanvas/WinScreen"));
    EXPECT_EQ(TournamentData::crownsNormal, 1);
    ClickPath("WinLossCanvas/WinScreen");
    ASSERT_TRUE(RunUntilReloaded());
    EXPECT_TRUE(Active(std::string(SCREENS) + "TimerScreen"));
    // The wait is almost the full 10800 seconds, since the tournament has only just finished; five
    // seconds of slack are allowed.
    EXPECT_GE(TournamentData::SecondsToWait(), 10800 - 5);
    EXPECT_EQ(TextAt("TournamentCanvas/TopRightMenu/Crowns/Count"), "1");

    // The stored crown count is still 1 and the result is no longer pending, so a later run would
    // not open the win screen again.
    Restart();
    TournamentData::Load();
    EXPECT_EQ(TournamentData::crownsNormal, 1) << "granted once";
    EXPECT_FALSE(TournamentData::shouldShowWinLoss);
}

// With 3 crowns, Vevozava (needs 3) sits exactly on its limit and is open, while Vuvivazu (needs
// 5) is locked. Tapping a locked avatar changes the large profile, the title and the description
// but leaves the stored choice alone.
TEST_F(TournamentMenuTest, ALockedAvatarCanBeInspectedButNotChosenAndTheChoiceIsKept) {
    // Crowns must be saved before Earlier runs: it loads the store, changes the gems and the
    // tournament state, and saves, so the crowns written here carry through.
    if (!index) UseContent();
    TournamentData::Load();
    TournamentData::crownsNormal = 3;
    TournamentData::Save();
    Earlier(State::READY_TO_START);
    OpenTournament("MainMenu");
    ClickPath(std::string(SCREENS) + "StartScreen/AvatarButton");
    ASSERT_TRUE(Active("TournamentCanvas/AvatarSelection"));
    EXPECT_TRUE(Active(std::string(AVATARS) + "Avatars/Vuvivazu/Padlock"));
    EXPECT_FALSE(Active(std::string(AVATARS) + "Avatars/Vevozava/Padlock"));

    ClickPath(std::string(AVATARS) + "Avatars/Vuvivazu"); // needs 5 crowns
    EXPECT_TRUE(Active(std::string(AVATARS) + "LargeProfiles/Vuvivazu"));
    EXPECT_FALSE(Active(std::string(AVATARS) + "LargeProfiles/Miner"));
    EXPECT_EQ(TextAt(std::string(AVATARS) + "Title"), "Spearman");
    EXPECT_EQ(TextAt(std::string(AVATARS) + "Description"), "A wall of shield and spear.");
    EXPECT_EQ(TextAt(std::string(AVATARS) + "Required/Count"), "3/5");
    EXPECT_TRUE(Active(std::string(AVATARS) + "Required/Count"));
    EXPECT_EQ(TournamentData::avatar, "Miner");
    EXPECT_FALSE(Find(std::string(AVATARS) + "OkButton")->GetComponent<engine::Button>()->interactable);
    // Clicking the disabled button as well proves that the previewed avatar cannot be confirmed
    // that way.
    ClickPath(std::string(AVATARS) + "OkButton");
    EXPECT_EQ(TournamentData::avatar, "Miner");

    ClickPath(std::string(AVATARS) + "Avatars/Vevozava"); // needs 3: stored at once
    EXPECT_EQ(TournamentData::avatar, "Vevozava");
    EXPECT_FALSE(Active(std::string(AVATARS) + "Required/Count"));
    EXPECT_TRUE(Find(std::string(AVATARS) + "OkButton")->GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(Find(std::string(AVATARS) + "Chosen/Picture")->GetComponent<engine::Image>()->sprite.path,
              "Tournament/Profiles/Vevozava");

    // Nothing here saves explicitly or presses OK, so finding the avatar after the restart shows
    // that the tap itself wrote it to disk.
    Restart();
    OpenTournament("MainMenu");
    EXPECT_EQ(TournamentData::avatar, "Vevozava");
    EXPECT_EQ(Find(std::string(SCREENS) + "StartScreen/AvatarButton/Picture")->GetComponent<engine::Image>()->sprite.path,
              "Tournament/Profiles/Vevozava");
    ClickPath(std::string(SCREENS) + "StartScreen/AvatarButton");
    // The marker is told by its image's enabled flag, which Active() does not look at.
    EXPECT_TRUE(Find(std::string(AVATARS) + "Avatars/Vevozava/Selected")->GetComponent<engine::Image>()->Enabled());
    EXPECT_FALSE(Find(std::string(AVATARS) + "Avatars/Miner/Selected")->GetComponent<engine::Image>()->Enabled());
}

// One row for the line that tells how many crowns a locked avatar needs. `count` is compared only
// when `lineShown` is true, so the hidden rows leave it empty.
struct CrownLineCase {
    const char* name;
    const char* stored;   ///< the avatar on disk
    const char* tapped;   ///< nullptr: the dialog as it opens
    int32_t crowns;
    bool lineShown;       ///< the crown icon and the count, both or neither
    const char* count;    ///< the count's text while shown
};

class AvatarCrownLine : public TournamentMenuFixture, public ::testing::WithParamInterface<CrownLineCase> {};

// The icon and the count must appear and vanish together; checking each graphic on its own catches
// a line that is only half hidden.
TEST_P(AvatarCrownLine, TheCrownLineShowsWholeForALockedAvatarOnly) {
    const CrownLineCase& c = GetParam();
    if (!index) UseContent();
    TournamentData::Load();
    TournamentData::crownsNormal = c.crowns;
    // Written straight into the data without any unlock check, which is how a row can store a name
    // that matches no avatar.
    TournamentData::avatar = c.stored;
    TournamentData::Save();
    Earlier(State::READY_TO_START);
    OpenTournament("MainMenu");
    ClickPath(std::string(SCREENS) + "StartScreen/AvatarButton");
    ASSERT_TRUE(Active("TournamentCanvas/AvatarSelection"));
    if (c.tapped) ClickPath(std::string(AVATARS) + "Avatars/" + c.tapped);
    RunFrames(1);
    // The hidden rows also expect one icon and one count, so the search asks for inactive children
    // too.
    const auto graphics = Find(std::string(AVATARS) + "Required")->GetComponentsInChildren<engine::Graphic>(true);
    int images = 0, texts = 0;
    for (engine::Graphic* graphic : graphics) {
        const bool isText = dynamic_cast<engine::Text*>(graphic) != nullptr;
        (isText ? texts : images) += 1;
        // A graphic counts as visible only when its object is active and the component is enabled,
        // so hiding it either way satisfies the hidden rows.
        EXPECT_EQ(graphic->Owner().ActiveInHierarchy() && graphic->Enabled(), c.lineShown)
            << graphic->Owner().Name() << (isText ? " (the count)" : " (the crown)");
    }
    // Without these two counts, an empty list would pass the loop above without checking anything.
    EXPECT_EQ(images, 1) << "one crown icon";
    EXPECT_EQ(texts, 1) << "one count";
    if (c.lineShown) {
        EXPECT_EQ(TextAt(std::string(AVATARS) + "Required/Count"), c.count);
    }
}

// LockedOneShort stops one below the limit of 5. The rows with nullptr check the dialog before any
// tap, where the stored avatar decides; an unknown name hides the line just as an unlocked avatar
// does.
INSTANTIATE_TEST_SUITE_P(
    Avatars, AvatarCrownLine,
    ::testing::Values(CrownLineCase{"LockedTapped", "Miner", "Vuvivazu", 3, true, "3/5"},
                      CrownLineCase{"LockedOneShort", "Miner", "Vuvivazu", 4, true, "4/5"},
                      CrownLineCase{"UnlockedTapped", "Miner", "Vevozava", 3, false, ""},
                      CrownLineCase{"UnlockedOnOpening", "Miner", nullptr, 0, false, ""},
                      CrownLineCase{"UnknownStoredAvatar", "Nobody", nullptr, 0, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Hard is stored as difficulty 1. The bracket replaces the start screen within the same scene, so
// the test does not wait for a reload.
TEST_F(TournamentMenuTest, StartingDrawsABracketAndShowsIt) {
    Earlier(State::READY_TO_START);
    OpenTournament("MainMenu");
    ClickPath(std::string(SCREENS) + "StartScreen/Difficulties/Hard");
    EXPECT_EQ(TournamentData::GetTournamentState(), State::IN_PROGRESS);
    EXPECT_EQ(TournamentData::difficulty, 1);
    EXPECT_TRUE(Reported("Start Tournament"));
    EXPECT_TRUE(Active("TournamentCanvas/TournamentScreen"));
    EXPECT_FALSE(Active("TournamentCanvas/BackButton"));
}

// The three counts differ, so a label bound to the wrong difficulty would show. The top counter
// must read 2, the Normal crowns alone, and not the sum of 7.
TEST_F(TournamentMenuTest, TheTopCounterCountsNormalCrownsAndTheTrophyRoomEachDifficulty) {
    if (!index) UseContent();
    TournamentData::Load();
    TournamentData::crownsNormal = 2;
    TournamentData::crownsHard = 1;
    TournamentData::crownsInsane = 4;
    TournamentData::Save();
    Earlier(State::READY_TO_START);
    OpenTournament("MainMenu");
    EXPECT_EQ(TextAt("TournamentCanvas/TopRightMenu/Crowns/Count"), "2");
    ClickPath("TournamentCanvas/TopRightMenu/Crowns");
    ASSERT_TRUE(Active("TournamentCanvas/TrophyRoom"));
    EXPECT_EQ(TextAt("TournamentCanvas/TrophyRoom/Panel/Crowns/Normal/Count"), "2");
    EXPECT_EQ(TextAt("TournamentCanvas/TrophyRoom/Panel/Crowns/Hard/Count"), "1");
    EXPECT_EQ(TextAt("TournamentCanvas/TrophyRoom/Panel/Crowns/Insane/Count"), "4");
}

TEST_F(TournamentMenuTest, ProfilePicturesLoadInTheBackground) {
    Earlier(State::READY_TO_START);
    OpenTournament();
    ASSERT_NE(game::TournamentMenu::instance, nullptr);
    // The pictures arrive over several frames, so the map is read only after waiting for the
    // pending loads to reach zero.
    RunUntil([] { return game::TournamentMenu::instance->PendingProfileLoads() == 0; }, 200);
    const auto& avatars = game::TournamentMenu::instance->avatars;
    for (const char* name : {"Miner", "Rivorezura", "Vevozava", "Vuvivazu", "Veveroro", "Giant"})
        EXPECT_TRUE(avatars.count(name)) << name;
    EXPECT_FALSE(avatars.count("None")) << "no such picture";
    // ProfileName keeps the first letter upper case and lowers the rest; a digit passes through
    // unchanged.
    EXPECT_EQ(game::TournamentMenu::ProfileName("FILLER1"), "Filler1");
    EXPECT_EQ(game::TournamentMenu::ProfileName("VEVOZAVA"), "Vevozava");
}

// During a wait, the key ends it at once, although 5000 seconds are left. The first press, with
// editor mode off, must change nothing.
TEST_F(TournamentMenuTest, DevelopmentKeyNOnlyWithDev) {
    Earlier(State::WAITING, 0, 5000);
    OpenTournament();
    input->InjectKeyDown(engine::KeyCode::N);
    RunFrames(1);
    // Releasing the key and running another frame lets the later press count as a new one.
    input->InjectKeyUp(engine::KeyCode::N);
    RunFrames(1);
    EXPECT_EQ(TournamentData::GetTournamentState(), State::WAITING);
    engine::Application::SetEditor(true);
    input->InjectKeyDown(engine::KeyCode::N);
    RunFrames(1);
    input->InjectKeyUp(engine::KeyCode::N);
    RunFrames(1);
    EXPECT_EQ(TournamentData::GetTournamentState(), State::READY_TO_START);
    EXPECT_TRUE(Active(std::string(SCREENS) + "StartScreen"));
}

// The same key acts by state: with a tournament in progress it wins a round, lowering tier by one,
// and the bracket stays on screen.
TEST_F(TournamentMenuTest, DevelopmentKeyNAdvancesARoundOnlyWithDev) {
    Earlier(State::IN_PROGRESS);
    OpenTournament("Game");
    const int32_t tier = TournamentData::tier;
    const auto pressN = [this] {
        input->InjectKeyDown(engine::KeyCode::N);
        RunFrames(1);
        input->InjectKeyUp(engine::KeyCode::N);
        RunFrames(1);
    };
    pressN();
    EXPECT_EQ(TournamentData::tier, tier) << "without --dev the key does nothing";
    // Loading overwrites the values in memory, so the next check sees what was really stored.
    TournamentData::Load();
    EXPECT_EQ(TournamentData::tier, tier) << "nor on disk";
    engine::Application::SetEditor(true);
    pressN();
    EXPECT_EQ(TournamentData::tier, tier - 1);
    EXPECT_TRUE(Active("TournamentCanvas/TournamentScreen"));
}

// OpenTournament names Map as the previous scene by default, so this also shows that Escape leads
// to the main menu and not back to where the player came from.
TEST_F(TournamentMenuTest, EscapeGoesBackToTheMainMenu) {
    Earlier(State::READY_TO_START);
    OpenTournament();
    PressEscape();
    EXPECT_TRUE(RunUntilScene("MainMenu"));
}

} // namespace
} // namespace tournamenttest
