#include "support/ScriptedPlayer.h"

#include <algorithm>
#include <utility>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Mine.h"
#include "core/Spell.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "interface/HudInventory.h"
#include "progress/CampaignData.h"

namespace scripted {

namespace {

using game::CampaignData;
using game::Game;
using game::Team;
using game::UnitType;

constexpr int MINERS = 5;

bool GoldLeft() {
    for (const game::Mine* mine : Game::instance->mines)
        if (mine && mine->gold >= 1) return true;
    return false;
}

} // namespace

void SpendPoints(bool focused) {
    const std::vector<std::string> order = {
        CampaignData::U_CASTLE_ARCHER,   CampaignData::U_MINER_PICKAXE,  CampaignData::U_RIVOREZURA_SWORD,
        CampaignData::U_STATUE_HEALTH,   CampaignData::U_VEVOZAVA_ARROW, CampaignData::U_RIVOREZURA_SPEED,
        CampaignData::U_MINER_BAG,       CampaignData::U_VUVIVAZU_SPEAR, CampaignData::U_VUVIVAZU_SHIELD,
        CampaignData::U_STATUE_INCOME,   CampaignData::U_VEVERORO_STUN,  CampaignData::U_VUVIVAZU_HELMET,
        CampaignData::U_VEVERORO_SUMMON, CampaignData::U_GIANT_HEALTH};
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

// Enough fighters to meet the enemy's, miners up to a few, then a mixed army (the
// kind furthest below its share next, saving for it); out to attack once the army
// clearly outnumbers the enemy's or the field is full, back when it is outnumbered.
void Decide(const Player& player, Team& user, const Team& enemy, double time) {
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

void CastWhatHelps(Team& user) {
    game::HudInventory* bar = game::HudInventory::instance;
    if (!bar) return;
    for (game::ShopData::Item item : POWERS) {
        game::Spell* model = game::AssetCache::GetSpellTemplate(item);
        if (game::ShopData::GetNumberOfItemInInventory(item) > 0 && model && !user.IsSpellActive(item) &&
            model->AiShouldCast(&user))
            bar->UseItem(item);
    }
}

} // namespace scripted
