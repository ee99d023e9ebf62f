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

namespace {

using game::CampaignData;
using game::Game;
using game::Hud;
using game::Team;
using game::UnitType;

/// How the scripted player spent its points and how it fights.
struct Player {
    const char* name;
    bool focused;  ///< each upgrade to its top in turn (else one level of each in turn)
    int attackAt;  ///< military population that may send the army out
    bool powers;   ///< bought a few powers with the earlier levels' gems, and casts them
    bool greedy;   ///< keeps digging while the enemy waits at home (else any bigger enemy army presses)
};

constexpr Player PLAYERS[] = {{"spread", false, 14, false, false},     {"focused", true, 14, false, false},
                              {"bold", false, 10, false, false},       {"with powers", true, 14, true, false},
                              {"greedy", true, 14, true, true},        {"greedy and patient", true, 30, true, true}};
/// The random seeds the plays run under, in turn, until one play wins.
constexpr uint32_t SEEDS[] = {0, 1, 2, 3, 4};
/// The powers a player with powers owns on level n: (n - 1) / 3 of each.
constexpr game::ShopData::Item POWERS[] = {game::ShopData::Item::MINER_GOLD_RUSH, game::ShopData::Item::RIVOREZURA_RAGE,
                                           game::ShopData::Item::VEVOZAVA_RAIN};

constexpr int MINERS = 5;
/// After this much game time the player attacks with whatever it has, as a person
/// would once the mines run low: no level is left standing still.
constexpr double ALL_OUT_AFTER = 480.0;

class CampaignLevelsTest : public menutest::MenuFixture, public ::testing::WithParamInterface<int> {
protected:
    static bool GoldLeft() {
        for (const game::Mine* mine : Game::instance->mines)
            if (mine && mine->gold >= 1) return true;
        return false;
    }

    /// Spends the two points a level the earlier levels gave, in the armory's order.
    static void SpendTheEarlierLevelsPoints(int level, bool focused) {
        const std::vector<std::string> order = {
            CampaignData::U_CASTLE_ARCHER,   CampaignData::U_MINER_PICKAXE,  CampaignData::U_RIVOREZURA_SWORD,
            CampaignData::U_STATUE_HEALTH,   CampaignData::U_VEVOZAVA_ARROW, CampaignData::U_RIVOREZURA_SPEED,
            CampaignData::U_MINER_BAG,       CampaignData::U_VUVIVAZU_SPEAR, CampaignData::U_VUVIVAZU_SHIELD,
            CampaignData::U_STATUE_INCOME,   CampaignData::U_VEVERORO_STUN,  CampaignData::U_VUVIVAZU_HELMET,
            CampaignData::U_VEVERORO_SUMMON, CampaignData::U_GIANT_HEALTH};
        CampaignData::upgradePoints = 2 * (level - 1);
        CampaignData::Save();
        if (focused) {
            for (const std::string& upgrade : order)
                while (CampaignData::upgradePoints > 0 &&
                       CampaignData::GetUpgradeLevel(upgrade) < CampaignData::GetUpgradeMaxLevel(upgrade))
                    CampaignData::Upgrade(upgrade);
        } else {
            for (size_t i = 0; CampaignData::upgradePoints > 0 && i < 10 * order.size(); ++i)
                CampaignData::Upgrade(order[i % order.size()]);
        }
    }

    /// One decision a second: enough fighters to meet the enemy's, miners up to a
    /// few, then a mixed army (the kind furthest below its share next, saving for it);
    /// out to attack once the army clearly outnumbers the enemy's or the field is
    /// full, back when it is outnumbered.
    static void Decide(const Player& player, Team& user, const Team& enemy, double time) {
        const int army = user.militaryPopulation;
        const int enemyArmy = enemy.militaryPopulation;
        const int miners = user.NumberOfUnitsOfType(UnitType::MINER) + user.numberOfUnitsInBuildQueues[UnitType::MINER];
        // A greedy player is pressed only by an enemy on the march: one that waits at home
        // leaves time to dig. Late on, or once the mines are dug out, it builds fighters only.
        const bool marching = enemy.stance == Team::Stance::ATTACK;
        const bool pressed = army < enemyArmy + 2 && miners >= 3 && (!player.greedy || marching);
        const bool digging = time < ALL_OUT_AFTER && GoldLeft();
        if (miners < MINERS && !pressed && digging) {
            user.QueueUnit(UnitType::MINER);
        } else {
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
        const bool allOut = time > ALL_OUT_AFTER && army > 0;
        if ((army >= player.attackAt && army >= enemyArmy + 4) || full || allOut) {
            if (user.stance != Team::Stance::ATTACK) user.Attack();
        } else if (3 * army < 2 * enemyArmy && user.stance == Team::Stance::ATTACK) {
            user.Defend();
        }
    }

    /// Casts an owned power when the computer's own rule for it says it helps now.
    static void CastWhatHelps(Team& user) {
        game::HudInventory* bar = game::HudInventory::instance;
        if (!bar) return;
        for (game::ShopData::Item item : POWERS) {
            game::Spell* model = game::AssetCache::GetSpellTemplate(item);
            if (game::ShopData::GetNumberOfItemInInventory(item) > 0 && model && !user.IsSpellActive(item) &&
                model->AiShouldCast(&user))
                bar->UseItem(item);
        }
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
                                                        Decide(player, user, *match.enemyTeam,
                                                               engine::Time::TimeSinceLevelLoad());
                                                        if (player.powers) CastWhatHelps(user);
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
