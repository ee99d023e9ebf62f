// Every tournament round level played headless to its end against a bottom-tier
// opponent, the one a first round can bring, by the campaign's scripted players with
// the round's armory points spent: every play must end and one of them must win, so
// a new player can win a first round whatever level the draw puts there.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "core/Game.h"
#include "core/Level.h"
#include "core/Team.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/store/PreferenceStore.h"
#include "interface/Hud.h"
#include "interface/StartOfGameScroll.h"
#include "menus/MenuFixture.h"
#include "modes/Tutorial.h"
#include "progress/CampaignData.h"
#include "progress/ShopData.h"
#include "support/ScriptedPlayer.h"

namespace {

using game::CampaignData;
using game::Game;

// The level name is appended to "Tournament/" for the match and also becomes the test's name
// suffix, so it must be unique in the list and hold only characters gtest allows in a name. The
// opponent is appended to "Personalities/".
struct Round {
    const char* level;
    int upgradePoints; ///< as the tournament's template gives the level
    const char* opponent;
};

// Tried in order, and a later seed is reached only when no scripted player has won on the earlier
// ones.
constexpr uint32_t SEEDS[] = {0, 1, 2};

class TournamentRoundsTest : public menutest::MenuFixture, public ::testing::WithParamInterface<Round> {
protected:
    // The personality is static and outlives the fixture, so it is emptied here or the next test's
    // match would start with this opponent.
    void TearDown() override {
        Game::personalityToLoad.clear();
        MenuFixture::TearDown();
    }

    /// A fresh run of the round, as the bracket starts it: the tournament's slot reset
    /// with the round's points, spent before the match.
    std::string Play(const Round& round, const scripted::Player& player, uint32_t seed, bool& won) {
        // One test calls this several times, so the fixture left by gtest or by the previous play
        // is taken down and built anew. gtest's own TearDown then pairs with the last SetUp.
        TearDown();
        // Empties the folder but keeps its root, between TearDown and SetUp, so that no save of an
        // earlier play reaches this one.
        for (const auto& entry : std::filesystem::directory_iterator(folder.root))
            std::filesystem::remove_all(entry.path());
        SetUp();
        SaveFromEarlierRun({});
        engine::Random::Seed(seed);
        store->SetInt(game::Tutorial::SEEN_KEY, 1);
        store->Flush();
        UseContent();
        CampaignData::Load();
        CampaignData::SetSaveSlot(CampaignData::TOURNAMENT_SAVE_SLOT);
        CampaignData::ResetSlot(CampaignData::TOURNAMENT_SAVE_SLOT);
        // Set after the slot's reset, so the reset cannot replace them, and saved before the
        // player spends them.
        CampaignData::upgradePoints = round.upgradePoints;
        CampaignData::Save();
        scripted::SpendPoints(player.focused);
        game::ShopData::Load();
        // Each power is written as 1 or 0, so what the player holds depends on its powers flag
        // alone and not on what was loaded.
        for (game::ShopData::Item item : scripted::POWERS)
            game::ShopData::inventory[std::string(engine::EnumName(item))] = player.powers ? 1 : 0;
        game::ShopData::Save();

        // Must follow the TearDown above, which clears it, and come before StartMatch.
        Game::personalityToLoad = std::string("Personalities/") + round.opponent;
        Game& match = StartMatch(std::string("Tournament/") + round.level, false);
        won = false;
        // A failed load leaves won false and adds its words to the list of plays; the caller goes
        // on to the next player.
        if (!game::Level::instance || !match.friendlyTeam || !match.enemyTeam || !game::Hud::instance) return "did not load";
        game::Hud& hud = *game::Hud::instance;
        if (engine::GameObject* close = hud.startOfGameScroll->Owner().FindChild("Close")) Click(*close);
        RunFrames(2);
        game::Team& user = *match.friendlyTeam;
        int frame = 0;
        // A match that never started counts as not ended without running a frame. Otherwise the
        // limit is 72000 frames, which is 20 minutes at 60 frames a second.
        const bool ended = match.hasStarted && RunUntil(
                                                   [&] {
                                                       // The count rises on each check, so the player
                                                       // decides on checks 0, 60, 120 and so on, and stops
                                                       // once there is a winner.
                                                       if (frame++ % 60 == 0 && !match.winningTeam) {
                                                           scripted::Decide(player, user, *match.enemyTeam,
                                                                            engine::Time::TimeSinceLevelLoad());
                                                           if (player.powers) scripted::CastWhatHelps(user);
                                                       }
                                                       return match.winningTeam != nullptr;
                                                   },
                                                   20 * 60 * 60);
        // An undecided match has a null winner, which cannot equal the friendly team checked
        // above, so it is never a win.
        won = match.winningTeam == match.friendlyTeam.get();
        std::ostringstream text;
        text << player.name << ": " << (!ended ? "undecided" : won ? "won" : "lost") << " after "
             << static_cast<int>(engine::Time::TimeSinceLevelLoad()) << " s, army " << user.militaryPopulation
             << " against " << match.enemyTeam->militaryPopulation;
        // An undecided play fails the test even when a later player wins the round.
        EXPECT_TRUE(ended) << round.level << ", seed " << seed << ", " << text.str();
        return text.str();
    }
};

TEST_P(TournamentRoundsTest, AScriptedPlayerWinsTheRoundAgainstABottomTierOpponent) {
    const Round& round = GetParam();
    std::string plays;
    bool won = false;
    for (uint32_t seed : SEEDS) {
        // Every player gets a seed before the next seed is tried, and the first win ends both
        // loops.
        for (const scripted::Player& player : scripted::PLAYERS) {
            plays += "\n  seed " + std::to_string(seed) + ", " + Play(round, player, seed, won);
            if (won) break;
        }
        if (won) break;
    }
    EXPECT_TRUE(won) << "no scripted player wins " << round.level << " against " << round.opponent << ":" << plays;
}

INSTANTIATE_TEST_SUITE_P(FirstRound, TournamentRoundsTest,
                         ::testing::Values(Round{"Meadow", 6, "Nerd"}, Round{"Canyon", 8, "Grandma"},
                                           Round{"Sunset", 9, "Cheerleader"}, Round{"Arena", 10, "Filler"},
                                           Round{"Ridge", 12, "Nerd"}, Round{"SuperDeathMatch", 14, "Grandma"}),
                         [](const ::testing::TestParamInfo<Round>& info) { return std::string(info.param.level); });

} // namespace
