// Every campaign level played headless to its end by the computer against a scripted
// player who has seen the lessons before (it skips them), has spent the earlier
// levels' points in the armory, keeps a few miners, builds a mixed army, defends until
// it outnumbers the enemy and then attacks. It drives no unit. The player comes in a
// few kinds (how it spent its points, how big an army it waits for, whether it bought
// and casts a few powers, whether it keeps digging while the enemy waits) and plays
// under a few seeds: every play must end, and for each level one of them must win it,
// so each level is winnable by a player of the levels before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/Mine.h"
#include "core/Spell.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Time.h"
#include "engine/loop/Random.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/GameObject.h"
#include "engine/store/PreferenceStore.h"
#include "interface/Hud.h"
#include "interface/HudInventory.h"
#include "interface/StartOfGameScroll.h"
#include "menus/MenuFixture.h"
#include "modes/AmbushLevel.h"
#include "modes/GiantBossLevel.h"
#include "modes/Tutorial.h"
#include "progress/CampaignData.h"
#include "progress/ShopData.h"
#include "support/ScriptedPlayer.h"

namespace {

using game::CampaignData;
using game::Game;
using game::Hud;
using game::Team;
using game::UnitType;

using scripted::Player;
using scripted::PLAYERS;
using scripted::POWERS;

/// The random seeds the plays run under, in turn, until one play wins.
constexpr uint32_t SEEDS[] = {0, 1, 2, 3, 4};

class CampaignLevelsTest : public menutest::MenuFixture, public ::testing::WithParamInterface<int> {
protected:
    /// Spends the two points a level the earlier levels gave, in the armory's order.
    static void SpendTheEarlierLevelsPoints(int level, bool focused) {
        CampaignData::upgradePoints = 2 * (level - 1);
        CampaignData::Save();
        scripted::SpendPoints(focused);
    }

    struct Outcome {
        bool ended = false;
        bool won = false;
        bool finaleEnded = false; ///< the finale's ending reached "EndOfGame"
        std::string summary;
    };

    /// A fresh run of the level: the store of a player who has reached it.
    Outcome Play(int number, const Player& player, uint32_t seed) {
        TearDown();
        for (const auto& entry : std::filesystem::directory_iterator(folder.root))
            std::filesystem::remove_all(entry.path());
        SetUp();
        SaveFromEarlierRun({});
        engine::Random::Seed(seed);
        store->SetInt(game::Tutorial::SEEN_KEY, 1);
        store->SetInt(game::AmbushLevel::SEEN_KEY, 1);
        store->Flush();
        UseContent();
        CampaignData::Load();
        CampaignData::SetSaveSlot(0);
        CampaignData::level = number;
        CampaignData::Save();
        SpendTheEarlierLevelsPoints(number, player.focused);
        game::ShopData::Load();
        for (game::ShopData::Item item : POWERS)
            game::ShopData::inventory[std::string(engine::EnumName(item))] = player.powers ? (number - 1) / 3 : 0;
        game::ShopData::Save();

        Outcome outcome;
        Game& match = StartMatch("Level" + std::to_string(number), false);
        if (!game::Level::instance || !match.friendlyTeam || !match.enemyTeam || !Hud::instance) {
            outcome.summary = "did not load";
            return outcome;
        }
        Hud& hud = *Hud::instance;
        if (engine::GameObject* close = hud.startOfGameScroll->Owner().FindChild("Close")) Click(*close);
        RunFrames(2);
        if (hud.skipTutorialButton && hud.skipTutorialButton->ActiveInHierarchy()) Click(*hud.skipTutorialButton.Get());

        Team& user = *match.friendlyTeam;
        auto* finale = dynamic_cast<game::GiantBossLevel*>(game::Level::instance);
        int frame = 0;
        const engine::Vec2 centre{640, 360};
        outcome.ended = match.hasStarted && RunUntil(
                                                [&] {
                                                    const bool ending = finale && finale->hasStartedWinSequence;
                                                    if (frame++ % 60 == 0 && !match.winningTeam && !ending) {
                                                        scripted::Decide(player, user, *match.enemyTeam,
                                                               engine::Time::TimeSinceLevelLoad());
                                                        if (player.powers) scripted::CastWhatHelps(user);
                                                    }
                                                    // The finale's struggle goes on while the player taps.
                                                    if (ending && frame % 20 == 0) input->InjectMouseDown(0, centre);
                                                    if (ending && frame % 20 == 10) input->InjectMouseUp(0, centre);
                                                    return match.winningTeam != nullptr;
                                                },
                                                20 * 60 * 60);
        outcome.won = match.winningTeam == match.friendlyTeam.get();
        std::ostringstream text;
        text << player.name << ": " << (!outcome.ended ? "undecided" : outcome.won ? "won" : "lost") << " after "
             << static_cast<int>(engine::Time::TimeSinceLevelLoad()) << " s, army " << user.militaryPopulation
             << " against " << match.enemyTeam->militaryPopulation;
        outcome.summary = text.str();
        if (finale && outcome.won) outcome.finaleEnded = RunUntilScene("EndOfGame", 3000);
        return outcome;
    }
};

TEST_P(CampaignLevelsTest, EveryScriptedPlayerSeesTheLevelEndAndOneWins) {
    const int number = GetParam();
    std::string plays;
    bool won = false;
    for (uint32_t seed : SEEDS) {
        for (const Player& player : PLAYERS) {
            const Outcome outcome = Play(number, player, seed);
            plays += "\n  seed " + std::to_string(seed) + ", " + outcome.summary;
            EXPECT_TRUE(outcome.ended) << "Level" << number << ", seed " << seed << ", " << outcome.summary;
            if (number == 12 && outcome.won) {
                EXPECT_TRUE(outcome.finaleEnded) << "the finale ends the campaign";
            }
            won = outcome.won;
            if (won) break;
        }
        if (won) break;
    }
    EXPECT_TRUE(won) << "no scripted player wins Level" << number << ":" << plays;
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignLevelsTest, ::testing::Range(1, 13),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

} // namespace
