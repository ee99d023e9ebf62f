// A tournament played through the real scenes with a store on disk and the wall clock
// the test sets, as a player goes: start it on Normal, play the first round (through
// the armory) and win it, see the bracket move on, lose the next round and continue for
// gems, find it all where it was after a restart; then win every round left, take the
// crown (granted once, however often the win screen is seen), and skip the wait before
// the next tournament with gems.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/Game.h"
#include "engine/object/GameObject.h"
#include "interface/ButtonCall.h"
#include "menus/TournamentMenuFixture.h"
#include "progress/CampaignData.h"
#include "progress/ShopData.h"
#include "progress/TournamentData.h"

namespace {

using game::TournamentData;

class TournamentJourneyTest : public tournamenttest::TournamentMenuFixture {
protected:
    /// The active button bound to `call` (and `argument`) anywhere in the scene.
    static engine::GameObject* ButtonFor(const std::string& call, const std::string& argument = "") {
        for (engine::GameObject* root : engine::Engine::Require().Scenes().ActiveScene().Roots())
            for (game::ButtonCall* bound : root->GetComponentsInChildren<game::ButtonCall>(false))
                if (bound->call == call && (argument.empty() || bound->argument == argument) &&
                    bound->Owner().ActiveInHierarchy())
                    return &bound->Owner();
        return nullptr;
    }
    void Press(const std::string& call, const std::string& argument = "") {
        engine::GameObject* button = ButtonFor(call, argument);
        ASSERT_NE(button, nullptr) << "no button for " << call << " in " << ActiveScene();
        Click(*button);
    }
    /// From the bracket's play button through the armory into the round's match.
    void PlayTheNextRound() {
        Press("TournamentLadder.PlayNextRound");
        ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Armory" || ActiveScene() == "Game"; }, 900))
            << ActiveScene();
        if (ActiveScene() == "Armory") {
            RunFrames(30);
            game::CampaignData::upgradePoints = 0; // spent, as the armory's own tests show
            game::CampaignData::Save();
            Press("ArmoryMenu.ReadyButton");
            ASSERT_TRUE(RunUntilScene("Game", 1200)) << ActiveScene();
        }
        ASSERT_TRUE(RunUntil([] { return game::Game::instance && game::Game::instance->hasStarted; }, 600));
    }
    /// The round's match won, and back to the tournament scene by the end screen's button.
    void WinTheRound() {
        game::Game::instance->Win();
        ASSERT_TRUE(RunUntil([] { return ButtonFor("Game.ShowUnlockOrQuit") != nullptr; }, 1200));
        Press("Game.ShowUnlockOrQuit");
        ASSERT_TRUE(RunUntilScene("Tournament", 1200)) << ActiveScene();
    }
    int64_t Count(const std::string& name) const { return std::count(events.begin(), events.end(), name); }
};

TEST_F(TournamentJourneyTest, ATournamentIsPlayedThroughToItsCrownAndTheWaitAfterItIsSkippedForGems) {
    Earlier(tournamenttest::State::READY_TO_START, 500);
    OpenScene("Tournament");
    Press("TournamentMenu.StartTournament", "0");
    RunFrames(5);
    ASSERT_TRUE(TournamentData::hasStarted);
    const int32_t firstTier = TournamentData::tier;

    PlayTheNextRound();
    WinTheRound();
    EXPECT_EQ(TournamentData::tier, firstTier - 1) << "the win moved the user on";
    ASSERT_NE(ButtonFor("TournamentLadder.PlayNextRound"), nullptr) << "the bracket stands";

    PlayTheNextRound();
    game::Game::instance->Lose();
    ASSERT_TRUE(RunUntil([] { return ButtonFor("Game.Quit") != nullptr || ActiveScene() != "Game"; }, 1200))
        << ActiveScene();
    if (ActiveScene() == "Game") Press("Game.Quit");
    ASSERT_TRUE(RunUntilScene("Tournament", 1200)) << ActiveScene();
    const int32_t gemsBefore = game::ShopData::gems;
    Press("TournamentWinLossScreen.ContinueAfterLosing");
    ASSERT_TRUE(RunUntilReloaded());
    EXPECT_EQ(game::ShopData::gems, gemsBefore - 100) << "a lost round continued for gems";
    EXPECT_EQ(TournamentData::tier, firstTier - 1) << "the lost round stands to be played again";
    EXPECT_NE(ButtonFor("TournamentLadder.PlayNextRound"), nullptr) << "the bracket, at the lost round";

    Restart();
    OpenScene("Tournament");
    RunFrames(5);
    EXPECT_TRUE(TournamentData::hasStarted);
    EXPECT_EQ(TournamentData::tier, firstTier - 1) << "a new run finds the tournament where it was";
    game::ShopData::Load();
    EXPECT_EQ(game::ShopData::gems, gemsBefore - 100);

    // Every round left is won; each win moves the user one round on.
    ASSERT_NE(ButtonFor("TournamentLadder.PlayNextRound"), nullptr) << "the bracket after the restart";
    while (TournamentData::tier > 0) {
        const int32_t tier = TournamentData::tier;
        PlayTheNextRound();
        WinTheRound();
        ASSERT_EQ(TournamentData::tier, tier - 1);
    }
    EXPECT_EQ(TextAt("TournamentCanvas/TournamentScreen/Ladder/NextRound/ContinueButton/Label"), "Receive crown");
    EXPECT_FALSE(TournamentData::IsAvatarUnlocked("Rivorezura")) << "no crown yet";

    // The crown, and the avatar that one crown unlocks, are granted once.
    Press("TournamentLadder.ContinueIfTournamentFinished");
    ASSERT_TRUE(RunUntilReloaded());
    ASSERT_TRUE(Active("WinLossCanvas/WinScreen"));
    EXPECT_EQ(TextAt("WinLossCanvas/WinScreen/Record/Crowns/Value"), "1");
    EXPECT_EQ(TournamentData::crownsNormal, 1);
    EXPECT_TRUE(TournamentData::IsAvatarUnlocked("Rivorezura"));
    EXPECT_FALSE(TournamentData::IsAvatarUnlocked("Vevozava"));
    Restart(); // the win screen seen again by a new run
    OpenTournament("Game");
    ASSERT_TRUE(Active("WinLossCanvas/WinScreen"));
    EXPECT_EQ(TournamentData::crownsNormal, 1) << "a second visit grants nothing more";
    ClickPath("WinLossCanvas/WinScreen");
    ASSERT_TRUE(RunUntilReloaded());
    EXPECT_EQ(Count("Win Tournament"), 1);
    EXPECT_EQ(Count("Win Normal Crown"), 1);

    // The wait before the next tournament runs on the wall clock; an hour on, it is skipped for gems.
    const std::string wait = std::string(SCREENS) + "TimerScreen/WaitBoard/";
    ASSERT_TRUE(Active(wait));
    now += 3600;
    RunFrames(2);
    EXPECT_EQ(TextAt(wait + "Clock/Hours"), "2");
    EXPECT_EQ(TextAt(wait + "SkipButton/Cost"), "120");
    const int32_t gemsAtTheWait = game::ShopData::gems;
    ASSERT_GE(gemsAtTheWait, 120);
    const int64_t commits = store->Commits();
    ClickPath(wait + "SkipButton");
    EXPECT_EQ(store->Commits() - commits, 1) << "gems and tournament together";
    EXPECT_TRUE(Active(std::string(SCREENS) + "StartScreen"));
    EXPECT_EQ(Count("Skip Wait"), 1);

    // Read back by a new run: the gems paid, the wait over, the crown and its avatar kept once.
    Restart();
    OpenTournament("MainMenu");
    EXPECT_TRUE(Active(std::string(SCREENS) + "StartScreen"));
    game::ShopData::Load();
    EXPECT_EQ(game::ShopData::gems, gemsAtTheWait - 120);
    EXPECT_EQ(TournamentData::GetTournamentState(), tournamenttest::State::READY_TO_START);
    EXPECT_EQ(TournamentData::crownsNormal, 1);
    EXPECT_EQ(TournamentData::TotalCrowns(), 1);
    ClickPath(std::string(SCREENS) + "StartScreen/AvatarButton");
    EXPECT_FALSE(Active(std::string(AVATARS) + "Avatars/Rivorezura/Padlock")) << "the won avatar is open";
    EXPECT_TRUE(Active(std::string(AVATARS) + "Avatars/Vevozava/Padlock"));
    ClickPath(std::string(AVATARS) + "Avatars/Rivorezura");
    EXPECT_EQ(TournamentData::avatar, "Rivorezura");
}

} // namespace
