// Every campaign level played headless to its end: the computer against a scripted
// player who has seen the lessons before (it skips them), spent the earlier levels'
// points in the armory, keeps a few miners, builds a mixed army, defends until it
// outnumbers the enemy and then attacks. It casts no powers and drives no unit, so
// from Level8 on (where the computer comes early and strong) it is expected only to
// see the level decided; up to Level7, and the lessons, it wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/store/PreferenceStore.h"
#include "interface/Hud.h"
#include "interface/StartOfGameScroll.h"
#include "menus/MenuFixture.h"
#include "modes/AmbushLevel.h"
#include "modes/GiantBossLevel.h"
#include "modes/Tutorial.h"
#include "progress/CampaignData.h"

namespace {

using game::Game;
using game::Hud;
using game::Team;
using game::UnitType;

class CampaignLevelsTest : public menutest::MenuFixture, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int MINERS = 5;
    static constexpr int ATTACK_AT = 14; ///< military population that may send the army out
    static constexpr int LAST_LEVEL_WON_WITHOUT_POWERS = 7;

    /// Spends the points the earlier levels gave (two a level) in the armory's order,
    /// one level of each upgrade in turn, as a player who follows the army would.
    static void SpendTheEarlierLevelsPoints(int level) {
        using game::CampaignData;
        const std::vector<std::string> order = {
            CampaignData::U_RIVOREZURA_SWORD, CampaignData::U_STATUE_HEALTH,  CampaignData::U_MINER_PICKAXE,
            CampaignData::U_CASTLE_ARCHER,    CampaignData::U_VEVOZAVA_ARROW, CampaignData::U_RIVOREZURA_SPEED,
            CampaignData::U_MINER_BAG,        CampaignData::U_VUVIVAZU_SPEAR, CampaignData::U_VUVIVAZU_SHIELD,
            CampaignData::U_STATUE_INCOME,    CampaignData::U_VEVERORO_STUN,  CampaignData::U_VUVIVAZU_HELMET,
            CampaignData::U_VEVERORO_SUMMON,  CampaignData::U_GIANT_HEALTH};
        CampaignData::upgradePoints = 2 * (level - 1);
        CampaignData::Save();
        for (size_t i = 0; CampaignData::upgradePoints > 0 && i < 10 * order.size(); ++i)
            CampaignData::Upgrade(order[i % order.size()]);
    }

    /// One decision a second: enough fighters to meet the enemy's, miners up to a
    /// few, then a mixed army (the kind furthest below its share next, saving for it);
    /// out to attack once the army clearly outnumbers the enemy's or the field is
    /// full, back when it is outnumbered.
    static void Play(Team& user, const Team& enemy) {
        const int army = user.militaryPopulation;
        const int enemyArmy = enemy.militaryPopulation;
        const int miners = user.NumberOfUnitsOfType(UnitType::MINER) + user.numberOfUnitsInBuildQueues[UnitType::MINER];
        const bool pressed = army < enemyArmy + 2 && miners >= 3;
        if (miners < MINERS && !pressed) {
            user.QueueUnit(UnitType::MINER);
        } else {
            // Shares of the army by kind.
            const std::pair<UnitType, double> shares[] = {{UnitType::RIVOREZURA, 3}, {UnitType::ARCHER, 2},
                                                          {UnitType::VUVIVAZU, 2},   {UnitType::VEVERORO, 1},
                                                          {UnitType::GIANT, 1}};
            UnitType next = UnitType::RIVOREZURA;
            double lowest = 1e9;
            for (const auto& [kind, share] : shares) {
                const auto& offered = user.teamVariables.unitTypes;
                if (std::find(offered.begin(), offered.end(), kind) == offered.end()) continue;
                const double have = user.NumberOfUnitsOfType(kind) + user.numberOfUnitsInBuildQueues[kind];
                if (have / share < lowest) lowest = have / share, next = kind;
            }
            const game::Unit* model = game::AssetCache::GetUnitPrefab(next);
            if (model && user.gold >= user.PriceOf(*model)) user.QueueUnit(next);
        }
        const bool full = user.GetPopulation() >= Game::POPULATION_LIMIT - 2;
        if ((army >= ATTACK_AT && army >= enemyArmy + 4) || full) {
            if (user.stance != Team::Stance::ATTACK) user.Attack();
        } else if (3 * army < 2 * enemyArmy && user.stance == Team::Stance::ATTACK) {
            user.Defend();
        }
    }
};

TEST_P(CampaignLevelsTest, TheLevelIsPlayedToItsEnd) {
    const int number = GetParam();
    const std::string name = "Level" + std::to_string(number);
    // A player of the earlier levels has seen the two lessons.
    SaveFromEarlierRun({});
    store->SetInt(game::Tutorial::SEEN_KEY, 1);
    store->SetInt(game::AmbushLevel::SEEN_KEY, 1);
    store->Flush();
    UseContent();
    game::CampaignData::Load();
    game::CampaignData::SetSaveSlot(0);
    game::CampaignData::level = number;
    game::CampaignData::Save();
    SpendTheEarlierLevelsPoints(number);

    Game& match = StartMatch(name, false);
    ASSERT_NE(game::Level::instance, nullptr);
    ASSERT_TRUE(match.friendlyTeam && match.enemyTeam);
    Hud& hud = *Hud::instance;
    engine::GameObject* close = hud.startOfGameScroll->Owner().FindChild("Close");
    ASSERT_NE(close, nullptr);
    Click(*close);
    ASSERT_TRUE(match.hasStarted);
    RunFrames(2);
    if (hud.skipTutorialButton && hud.skipTutorialButton->ActiveInHierarchy()) Click(*hud.skipTutorialButton.Get());

    Team& user = *match.friendlyTeam;
    auto* finale = dynamic_cast<game::GiantBossLevel*>(game::Level::instance);
    int frame = 0;
    const engine::Vec2 centre{640, 360};
    const bool ended = RunUntil(
        [&] {
            if (frame++ % 60 == 0 && !match.winningTeam && !(finale && finale->hasStartedWinSequence)) Play(user, *match.enemyTeam);
            // The finale's struggle goes on while the player keeps tapping.
            if (finale && finale->hasStartedWinSequence) {
                if (frame % 20 == 0) input->InjectMouseDown(0, centre);
                if (frame % 20 == 10) input->InjectMouseUp(0, centre);
            }
            return match.winningTeam != nullptr;
        },
        20 * 60 * 60);
    ASSERT_TRUE(ended) << name << " is still undecided after 20 minutes of play; army " << user.militaryPopulation
                       << ", enemy army " << match.enemyTeam->militaryPopulation;
    if (number <= LAST_LEVEL_WON_WITHOUT_POWERS) {
        EXPECT_EQ(match.winningTeam, match.friendlyTeam.get())
            << name << " is lost after " << engine::Time::TimeSinceLevelLoad() << " s; enemy army "
            << match.enemyTeam->militaryPopulation;
    }
    if (finale && match.winningTeam == match.friendlyTeam.get()) {
        EXPECT_TRUE(RunUntilScene("EndOfGame", 3000)) << "the finale ends the campaign";
    }
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignLevelsTest, ::testing::Range(1, 13),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

} // namespace
