/*
 * Update first refreshes the held mine, then takes the first action that applies: carry gold home,
 * work the mine, attack, chase a target, or walk to the waypoint. The claim in currentMine carries
 * the choice from one frame to the next, so UpdateMineTarget has to run before the mining branch
 * reads it. Walking toward a point goes through RunToTarget, which turns a position into a Run
 * command.
 */
#include "units/MinerAi.h"

#include <cmath>

#include "core/Game.h"
#include "core/Team.h"
#include "engine/object/GameObject.h"
#include "units/Miner.h"

namespace game {

namespace {

engine::Vec2 PositionOf(const Unit* unit) { return unit->Owner().GetTransform().Position().XY(); }

float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

} // namespace

// An owner that is not a Miner leaves this null, and Update then skips the carrying and mining
// branches.
MinerAi::MinerAi(Unit* owner) : Ai(owner), miner(dynamic_cast<Miner*>(owner)) {}

void MinerAi::Update() {
    if (!unit || !unit->team) return;
    Team& team = *unit->team;
    UpdateMineTarget();

    const engine::Vec2 position = PositionOf(unit);
    const float d = static_cast<float>(team.direction);
    // With the wall at x 10, a miner at 13.5 is 3.5 away and counts as near; depth is ignored.
    const bool nearHome =
        team.wall && std::fabs(position.x - team.wall->GetTransform().Position().x) < FINISH_TRIP_DISTANCE;
    if (miner && (miner->IsBagFull() || (miner->goldInBag >= 1 && nearHome))) {
        unit->Run(-unit->runPower * d, 0.0f, true);
        return;
    }

    Mine* mine = currentMine.Get();
    if (miner && isAbleToMine && team.stance != Team::Stance::GARRISON && mine) {
        const engine::Vec3 spot = mine->GetMiningSpotForMiner(unit);
        if (std::fabs(spot.x - position.x) < SPOT_DISTANCE && std::fabs(spot.y - position.y) < SPOT_DISTANCE)
            miner->MineGold(mine);
        else
            RunToTarget(unit, {spot.x, spot.y}, false);
        return;
    }

    UpdateTarget();
    if (CanAttack(target, unit)) {
        unit->Attack();
    } else if (target && InAgroRange(target, unit)) {
        RunToTarget(unit, GetTargetAttackSpot(target, unit), false);
    } else if (!reachedWaypoint) {
        RunToTarget(unit, waypoint, false);
        // Once set, this stops the walk, so later pushes do not send the unit back.
        if (AtWaypoint(unit, waypoint)) reachedWaypoint = true;
    }
}

void MinerAi::UpdateMineTarget() {
    if (Mine* held = currentMine.Get(); held && held->gold < 1) currentMine.Reset();
    if (miner && miner->CanMine(currentMine.Get())) return;

    Game* match = Game::instance;
    if (!match || !unit) return;
    const engine::Vec3 from = unit->Owner().GetTransform().Position();
    Mine* chosen = nullptr;
    float chosenDistance = 0.0f;
    for (Mine* mine : match->mines) {
        if (!mine || mine->gold < 1) continue;
        const engine::Vec3 at = mine->Owner().GetTransform().Position();
        const float dx = at.x - from.x, dy = at.y - from.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // The bar moves with each switch: distances 10, 11.5 and 13.5 in list order end at 13.5,
        // since 11.5 < 12 and 13.5 < 13.8.
        const bool candidate = !chosen || distance < NEARER_MINE_FACTOR * chosenDistance;
        if (candidate && mine->HasSpaceForMiner(unit)) {
            chosen = mine;
            chosenDistance = distance;
        }
    }
    if (!chosen) return;
    if (!chosen->MinerAlreadyHasSpot(unit)) {
        // The claim is ours before the reservation, so the mine sees this miner as its worker.
        currentMine = chosen;
        chosen->ReserveSpotForMiner(unit);
    }
}

void MinerAi::RunToTarget(Unit* who, engine::Vec2 target, bool adjustYEarly) {
    if (!who) return;
    const engine::Vec2 u = PositionOf(who);
    const float dx = target.x - u.x;
    const float y = adjustYEarly || std::fabs(dx) < STEER_DEPTH_DISTANCE ? (target.y - u.y) * who->runPower : 0.0f;
    // An offset of 3 gives full run power, one of 0.25 a quarter of it, which eases the unit onto
    // the spot.
    const float x = (std::fabs(dx) > SLOW_DOWN_DISTANCE ? Sign(dx) : dx) * who->runPower;
    who->Run(x, y, true);
}

} // namespace game
