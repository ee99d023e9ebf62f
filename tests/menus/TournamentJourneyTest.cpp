// A tournament played through the real scenes with a store on disk, as a player goes:
// start it on Normal, play the first round (through the armory) and win it, see the
// bracket move on, lose the next round and continue for gems, and find it all where it
// was after a restart.
#include <gtest/gtest.h>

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
};

TEST_F(TournamentJourneyTest, ARoundWonMovesTheBracketOnALossIsContinuedForGemsAndARestartFindsItWhereItWas) {
    Earlier(tournamenttest::State::READY_TO_START, 500);
    OpenScene("Tournament");
    Press("TournamentMenu.StartTournament", "0");
    RunFrames(5);
    ASSERT_TRUE(TournamentData::hasStarted);
    const int32_t firstTier = TournamentData::tier;

    PlayTheNextRound();
    game::Game::instance->Win();
    ASSERT_TRUE(RunUntil([] { return ButtonFor("Game.ShowUnlockOrQuit") != nullptr; }, 1200));
    Press("Game.ShowUnlockOrQuit");
    ASSERT_TRUE(RunUntilScene("Tournament", 1200)) << ActiveScene();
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
    RunFrames(5);
    EXPECT_EQ(game::ShopData::gems, gemsBefore - 100) << "a lost round continued for gems";
    EXPECT_EQ(TournamentData::tier, firstTier - 1) << "the lost round stands to be played again";

    Restart();
    OpenScene("Tournament");
    RunFrames(5);
    EXPECT_TRUE(TournamentData::hasStarted);
    EXPECT_EQ(TournamentData::tier, firstTier - 1) << "a new run finds the tournament where it was";
    game::ShopData::Load();
    EXPECT_EQ(game::ShopData::gems, gemsBefore - 100);
}

} // namespace
