/*
 * Runs the computer's side as one repeated decision: Update first tops up the build queue, then
 * picks a stance. Building walks the side's kinds in buy order against their target counts and
 * hands the orders to Team, which takes the payment. The stance is a small state machine over
 * GARRISON, DEFEND and ATTACK, moved by the Should... tests, which read both sides' military
 * population, positions and last shot and wound times. The object itself keeps little more than
 * the times of its last build walk and garrison order, which space those actions out.
 */
#include "core/TeamAi.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/Level.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"

namespace game {

namespace {

constexpr float BUILD_INTERVAL = 2.0f;
constexpr float GARRISON_INTERVAL = 6.0f;
constexpr float FIRE_MEMORY = 10.0f;      ///< how long a shot or a wound keeps the side "under fire"
constexpr float FIRE_GRACE = 10.0f;       ///< nothing counts as fire this early in the scene
constexpr float LOW_STATUE_HEALTH = 300.0f;
constexpr float CLOSE_TO_WALL = 16.0f;
constexpr float FIRE_ZONE = 30.0f;
constexpr float CLEAR_OF_WALL = 20.0f;

float Now() { return static_cast<float>(engine::Time::time()); }

float XOf(const engine::GameObject* object) { return object ? object->GetTransform().Position().x : 0.0f; }

int32_t BuyIndex(UnitType type) {
    const auto& order = Unit::buyOrder();
    auto it = std::find(order.begin(), order.end(), type);
    return it == order.end() ? -1 : static_cast<int32_t>(it - order.begin());
}

// Steers both open-field tests one way: ShouldAttack says yes at once and ShouldDefend no, so with
// such gold an attack ends only in a garrison.
bool IsGoldScarce(const Level& level) {
    return level.goldDistrubtionType == Level::GOLD_DISTRIBUTION_TYPE::GOLD_RUSH ||
           level.goldDistrubtionType == Level::GOLD_DISTRIBUTION_TYPE::NONE;
}

} // namespace

TeamAi::TeamAi(Team* team) : team(team) {
    assert(team);
    auto& kinds = team->teamVariables.unitTypes;
    // Sorts the side's own list in place, so a giant is considered first and a miner last. Kinds
    // outside the buy order tie at -1 and land ahead of them all.
    std::sort(kinds.begin(), kinds.end(), [](UnitType a, UnitType b) { return CompareUnitTypes(a, b) < 0; });
}

int32_t TeamAi::CompareUnitTypes(UnitType a, UnitType b) { return BuyIndex(a) - BuyIndex(b); }

float TeamAi::BalanceOfPowersRatio() const {
    const Team* enemy = team->enemyTeam;
    // Avoids dividing by zero; the answer is 1 even when this side has no army either.
    if (!enemy || enemy->militaryPopulation == 0) return 1.0f;
    return static_cast<float>(team->militaryPopulation) / static_cast<float>(enemy->militaryPopulation);
}

float TeamAi::BalanceOfPowers() const {
    const Team* enemy = team->enemyTeam;
    return static_cast<float>(team->militaryPopulation - (enemy ? enemy->militaryPopulation : 0));
}

void TeamAi::Update() {
    const Level* level = Level::instance;
    if (!level || level->levelType != Level::LEVEL_TYPE::STANDARD) return;
    const float now = Now();
    UpdateBuilding(now);
    UpdateStance(now);
}

void TeamAi::UpdateBuilding(float now) {
    // The time is stamped only when a walk runs, so once the queue empties a walk that is already
    // due starts on the next step.
    if (now - lastBuildUpdate <= BUILD_INTERVAL || !team->buildQueue.empty()) return;
    lastBuildUpdate = now;

    bool allMet = true;
    for (UnitType kind : team->teamVariables.unitTypes) {
        if (team->NumberOfUnitsOfType(kind) >= Level::GetTeamAiBuildTargetForUnit(*team, kind)) continue;
        const Unit* data = unitData ? unitData(kind) : nullptr;
        if (!data) {
            // Nothing can ever build it, so it must not hold back the kinds that can.
            if (!loggedMissingTemplate)
                engine::Log::Warning("No unit template for the commander's kind ", engine::EnumName(kind));
            loggedMissingTemplate = true;
            continue;
        }
        if (static_cast<double>(team->gold) >= team->PriceOf(*data)) {
            team->QueueUnit(kind);
            // One order per walk: the next walk starts again from the top of the buy order with
            // fresh counts and gold.
            return;
        }
        allMet = false; // saving up for it; the cheaper kinds after it may still go
    }
    // With no kind waiting for gold, one of each kind but miners is ordered beyond its target;
    // QueueUnit refuses what the gold no longer covers.
    if (!allMet) return;
    for (UnitType kind : team->teamVariables.unitTypes)
        if (kind != UnitType::MINER) team->QueueUnit(kind);
}

void TeamAi::UpdateStance(float now) {
    switch (team->stance) {
    case Team::Stance::DEFEND:
    case Team::Stance::ATTACK:
        if (ShouldGarrison()) {
            team->Garrison();
            lastGarrisonTime = now;
        } else if (team->stance == Team::Stance::DEFEND) {
            if (ShouldAttack()) team->Attack();
        } else if (ShouldDefend()) {
            team->Defend();
        }
        break;
    case Team::Stance::GARRISON:
        // Shelter is left only for DEFEND, so an attack is decided on a later step at the
        // earliest.
        if (ShouldUnGarrison()) team->Defend();
        break;
    }
}

bool TeamAi::GiantsPresent() const {
    return team->NumberOfUnitsOfType(UnitType::GIANT) > 0 || team->NumberOfUnitsOfType(UnitType::GIANT_BOSS) > 0;
}

bool TeamAi::StatueLow() const { return team->statue && team->statue->health < LOW_STATUE_HEALTH; }

bool TeamAi::UnderFire() const {
    const Team* enemy = team->enemyTeam;
    // Both stamps below start at 0, which early in the game would read as a recent shot and wound.
    if (!enemy || engine::Time::TimeSinceLevelLoad() <= FIRE_GRACE) return false;
    const float now = Now();
    return now - enemy->lastProjectileLaunchTime < FIRE_MEMORY && now - team->lastTeamDamagedTime < FIRE_MEMORY;
}

float TeamAi::WallX() const { return XOf(team->wall ? team->wall : team->castle); }

bool TeamAi::ShouldGarrison() const {
    const Team* enemy = team->enemyTeam;
    if (!enemy || GiantsPresent() || StatueLow() || !enemy->mostForwardUnit) return false;
    const float wallX = WallX();
    // An undefended wall with the enemy's front unit upon it skips the waiting time below.
    if (enemy->militaryPopulation > 0 && team->militaryPopulation == 0 &&
        std::fabs(XOf(&enemy->mostForwardUnit->Owner()) - wallX) < CLOSE_TO_WALL)
        return true;
    if (Now() - lastGarrisonTime < GARRISON_INTERVAL) return false;
    const float enemyDistance = std::fabs(enemy->AverageMilitaryPositionX() - wallX);
    // Under fire, 5 against 10 gives 0.5 and shelters; 7 against 10 stays out.
    if (UnderFire() && enemyDistance < FIRE_ZONE && BalanceOfPowersRatio() < 0.6f) return true;
    // The margin is strict: 4 against 8 shelters, 5 against 8 does not.
    if (enemyDistance < CLOSE_TO_WALL) return BalanceOfPowers() < -3.0f;
    return false;
}

bool TeamAi::ShouldUnGarrison() const {
    const Team* enemy = team->enemyTeam;
    // The same conditions that forbid a garrison end one, so the side does not flip between the
    // two.
    if (!enemy || GiantsPresent() || StatueLow() || !enemy->mostForwardUnit) return true;
    // Sits above the 0.6 that sends the side in, so a ratio hovering between them changes nothing.
    if (UnderFire()) return BalanceOfPowersRatio() > 0.65f;
    return std::fabs(XOf(&enemy->mostForwardUnit->Owner()) - WallX()) > CLEAR_OF_WALL ||
           (team->militaryPopulation != 0 && BalanceOfPowers() > -1.0f);
}

bool TeamAi::ShouldAttack() const {
    const Level* level = Level::instance;
    if (level && IsGoldScarce(*level)) return true;
    if (GiantsPresent()) return true;
    if (UnderFire()) return BalanceOfPowersRatio() > 0.7f;
    // With a target of 10, an army of 10 attacks 12 (0.83) but waits before 13 (0.77).
    return team->militaryPopulation >= team->teamVariables.aiAttackMilitaryPopulationTarget &&
           BalanceOfPowersRatio() > 0.8f;
}

bool TeamAi::ShouldDefend() const {
    const Level* level = Level::instance;
    if (level && IsGoldScarce(*level)) return false;
    if (GiantsPresent()) return false;
    if (UnderFire()) return BalanceOfPowersRatio() < 0.3f;
    // Retreat starts lower than attack: with a target of 10, an attack begun at 10 survives losses
    // down to 7 if the ratio holds, and 5 calls it back.
    return static_cast<float>(team->teamVariables.aiAttackMilitaryPopulationTarget) * 0.6f >
               static_cast<float>(team->militaryPopulation) ||
           BalanceOfPowersRatio() < 0.8f;
}

} // namespace game
