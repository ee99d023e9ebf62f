/*
 * Decides what one unit does on a step. Update first lets UpdateTarget keep or swap the target,
 * then takes the first course that fits: strike, charge, keep behind a neighbour in the formation,
 * or go to the waypoint. NeedsToRunAway closes both CanAttack and InAgroRange, so a unit that must
 * go home falls through to the formation courses. Running and turning share
 * lastDirectionChangeTime, which keeps a unit from flipping back and forth. Positions along x are
 * multiplied by the side's direction before they are compared, so that greater means further
 * forward for either side.
 */
#include "core/Ai.h"

#include <cmath>
#include <limits>

#include "core/Formation.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "interface/UserInterface.h"
#include "modes/Personality.h"
#include "core/Statue.h"
#include "units/Barricade.h"

namespace game {

namespace {

float Now() { return static_cast<float>(engine::Time::time()); }

// Zero counts as positive, so the result is never 0 and can be used as a facing.
float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

engine::Vec2 PositionOf(const Unit* unit) { return unit->Owner().GetTransform().Position().XY(); }

float WallX(const Team* team) { return team && team->wall ? team->wall->GetTransform().Position().x : 0.0f; }

/// The target's body velocity along x when it moves away from the unit, else 0.
float AwayVelocityX(const Unit* target, float fromX) {
    const engine::Rigidbody2D* body = target->rigidbody2d.Get();
    if (!body) return 0.0f;
    const float vx = body->Velocity().x;
    const float tx = PositionOf(target).x;
    // With the unit at 6 and the target at 10, a velocity of 2 is returned as 2, while -2, which
    // brings the target closer, gives 0.
    return Sign(vx) == Sign(tx - fromX) ? vx : 0.0f;
}

/// A unit that the units behind may keep to: not under direct control, and in its place.
bool CanLead(const Unit* leader) {
    return leader && leader != UserInterface::Selected() && leader->ai && leader->ai->IsInTheFormation();
}

constexpr float THREAT_DISTANCE = 13.0f;
constexpr float THREAT_PROJECTILE_SECONDS = 5.0f;
constexpr float RUN_AWAY_LIMIT = 21.0f;
constexpr float RUN_AWAY_HYSTERESIS = 4.0f;
constexpr float GOLD_RUSH_RUN_AWAY_MARGIN = 7.0f;
constexpr float CHARGE_FACE_DISTANCE = 1.0f;
constexpr float FOLLOW_FACE_DISTANCE = 0.1f;
constexpr float FOLLOW_FAR = 4.0f;
constexpr float FOLLOW_NEAR = 0.7f;
constexpr float FOLLOW_HOLD_SECONDS = 5.0f;
constexpr float WAYPOINT_DISTANCE = 0.1f;
constexpr float STEER_DEPTH_DISTANCE = 7.0f;
constexpr float SLOW_DOWN_DISTANCE = 0.5f;
constexpr float RETARGET_FACTOR = 1.2f;

} // namespace

// The random extra is added to the threat distance in IsUnderThreat, so neighbouring units do not
// all raise their guard at the same moment.
Ai::Ai(Unit* unit) : unit(unit), safetyOffset(3.0f * engine::Random::Value()) {}

void Ai::Update() {
    if (!unit || !unit->team || unit->hasBeenFrozen) return;
    Team& team = *unit->team;
    const float d = static_cast<float>(team.direction);
    const float now = Now();
    const engine::Vec2 position = PositionOf(unit);

    // Must come first, since the courses below act on the target it leaves. The target may be null
    // afterwards; CanAttack and InAgroRange then answer false, which keeps the charge from reading
    // it.
    UpdateTarget();
    if (CanAttack(target, unit)) {
        unit->Attack();
        unit->ReleaseAttack();
    } else if (InAgroRange(target, unit) &&
               (isAtFrontOfFormation || target->type == UnitType::STATUE ||
                (target->type == UnitType::GIANT && colInFormation == 1))) {
        engine::Vec2 spot = GetTargetAttackSpot(target, unit);
        // Never charge a spot behind the unit's own wall.
        const float wallX = WallX(&team);
        // With direction -1, a wall at 30 and a spot at 32, -32 is less than -30, so the spot
        // moves to 29.9, just in front of the wall.
        if (spot.x * d < wallX * d) spot.x = wallX + 0.1f * d;
        RunToTarget(unit, spot, false);
        if (std::hypot(spot.x - position.x, spot.y - position.y) < CHARGE_FACE_DISTANCE)
            FaceDirection(spot.x >= position.x ? 1 : -1);
    } else {
        // In the garrison stance no neighbour is followed, so each unit heads for its own
        // waypoint.
        const bool keepsRanks = team.stance != Team::Stance::GARRISON;
        Unit* reference = nullptr;
        if (keepsRanks && CanLead(unitToFollowInFormation) && !unitToFollowInFormation->IsBeingReaped())
            reference = unitToFollowInFormation;
        else if (keepsRanks && CanLead(unitToStayBehind))
            reference = unitToStayBehind;

        if (reference) {
            // For a side with direction 1, a leader at x 20 moving at 4 gives 20 minus the row gap
            // plus 2. The two slant offsets then swap the leader's depth for this unit's row, so a
            // slanted line keeps its shape.
            const engine::Vec2 r = PositionOf(reference);
            const engine::Rigidbody2D* body = reference->rigidbody2d.Get();
            const float rvx = body ? body->Velocity().x : 0.0f;
            const float rowY = Team::GetYPositionFromRow(rowInFormation, unitsInColumn);
            // One row gap behind, led by half its speed, the slant moved to this row.
            const float placeX = r.x - Formation::ROW_GAP * d + rvx / 2.0f - team.GetXOffsetFromY(r.x, r.y) +
                                 team.GetXOffsetFromY(r.x, rowY);
            if (target && std::hypot(placeX - position.x, rowY - position.y) < FOLLOW_FACE_DISTANCE) {
                if (unit->type == UnitType::DIZIV) FaceDirection(team.direction);
                else FaceDirection(static_cast<int32_t>(Sign(PositionOf(target).x - position.x)));
            }
            // From 4 units up the unit runs and returns, so it neither counts as arrived nor
            // blocks on this step. Below that it follows unless the leader is stunned; within 0.7
            // of its place behind a leader being damaged, it moves only once 5 seconds have passed
            // since its last follow.
            const float gap = std::fabs(placeX - position.x);
            if (gap >= FOLLOW_FAR) {
                RunToTarget(unit, {placeX, rowY}, false);
                lastFollowUpdate = now;
                return;
            }
            // Close behind a unit under attack it holds still a while; behind a stunned one it waits.
            if (!reference->IsStunned() &&
                (gap > FOLLOW_NEAR || !reference->IsBeingDamaged() || now - lastFollowUpdate > FOLLOW_HOLD_SECONDS)) {
                RunToTarget(unit, {placeX, rowY}, false);
                lastFollowUpdate = now;
            }
        } else if (AtWaypoint(unit, waypoint)) {
            FaceDirection(team.direction);
        } else {
            const bool noBarricades = !Game::instance || Game::instance->barricades.empty();
            const Team* enemy = team.enemyTeam;
            if (IsBeingUserControlledByPro() && noBarricades && enemy && enemy->statue) {
                // The random depth is kept until its timer runs out. Drawing a new one on every
                // step would make the unit jitter instead of drifting across the field on its way
                // to the enemy statue.
                if (now > personalityNextYControlShift) {
                    constexpr float depth = Game::BATTLEFIELD_BOTTOM - Game::BATTLEFIELD_TOP;
                    personalityControlledY = Game::BATTLEFIELD_TOP + depth * engine::Random::Value();
                    personalityNextYControlShift = now + 7.0f * engine::Random::Value();
                }
                RunToTarget(unit, {PositionOf(enemy->statue).x, personalityControlledY}, true);
            } else {
                RunToTarget(unit, waypoint, true);
            }
            return;
        }
    }
    // Reached after a strike, a charge, keeping close to a leader or standing at the waypoint, but
    // not while still travelling. CanLead reads this flag, so a newly spawned unit is not followed
    // by others before then.
    hasMadeItToFormationAfterSpawn = true;
    UpdateBlock();
}

// Relies on Update having already returned for a null unit. A running unit does not block, nor
// does one that has to go home.
void Ai::UpdateBlock() {
    if (!unit->IsRunning() && IsUnderThreat() && !NeedsToRunAway()) unit->Block();
}

bool Ai::NeedsToRunAway() {
    if (!unit || !unit->team) return false;
    const Team& team = *unit->team;
    // Asked several times a step by every unit: in the attack stance nothing runs home,
    // and only a flag left from the defend stance needs the controlled unit looked up.
    if (team.stance == Team::Stance::ATTACK) {
        if (neededToRunAway && UserInterface::Selected() != unit) neededToRunAway = false;
        return false;
    }
    // Returns without touching neededToRunAway, so a unit released from direct control in the
    // defend stance resumes with the flag it had.
    if (UserInterface::Selected() == unit) return false;
    if (team.stance == Team::Stance::GARRISON) return unit->formationGroup != Formation::Group::GIANTS;
    const float d = static_cast<float>(team.direction);
    const float castleX = team.castle ? team.castle->GetTransform().Position().x : 0.0f;
    float limit = RUN_AWAY_LIMIT;
    // In a gold rush the limit follows the defend position: with the castle at 0 and that position
    // at 18, it is 18 + 7 = 25.
    if (Level::instance && Level::instance->goldDistrubtionType == Level::GOLD_DISTRIBUTION_TYPE::GOLD_RUSH)
        limit = std::fabs(castleX - team.GetDefendPositionX()) + GOLD_RUSH_RUN_AWAY_MARGIN;
    if (team.stance == Team::Stance::DEFEND) {
        // Once running home, it keeps on until well inside the line.
        if (neededToRunAway) limit -= RUN_AWAY_HYSTERESIS;
        // With the castle at 0, direction 1 and the usual limit, a unit starts home beyond 21 and
        // stops once it is at 17 or less. Without that gap it would turn round again and again at
        // the line.
        if (PositionOf(unit).x * d > (castleX + limit * d) * d && team.UnitSelected() != unit) {
            neededToRunAway = true;
            return true;
        }
    }
    neededToRunAway = false;
    return false;
}

void Ai::UpdateTarget() {
    if (!unit || !unit->team) return;
    const Team* enemy = unit->team->enemyTeam;
    // Must precede the distance below, so that a dead, garrisoned or no longer hostile target is
    // not measured against the candidate.
    if (target && (target->IsDead() || target->IsGarrisoned() || target->team != enemy || !enemy)) target = nullptr;

    const float current = target ? AiDistance(target, unit) : std::numeric_limits<float>::max();
    // A target already in range is kept unless the candidate is clearly nearer: at distance 6, the
    // newcomer must be below 5. A target out of range loses to any nearer candidate, and with no
    // target the maximum distance lets the candidate win.
    const float factor = !target || InAgroRange(target, unit) ? RETARGET_FACTOR : 1.0f;
    // One random candidate per step rather than a scan of the whole army.
    if (enemy && !enemy->units.empty()) {
        const int count = static_cast<int>(enemy->units.size());
        Unit* candidate = enemy->units[static_cast<size_t>(engine::Random::Range(0, count))];
        if (candidate && !candidate->IsDead() && !candidate->IsGarrisoned() &&
            factor * AiDistance(candidate, unit) < current)
            target = candidate;
    }

    if (Game::instance && !Game::instance->barricades.empty() && unit->team->stance == Team::Stance::ATTACK) {
        const float ux = PositionOf(unit).x;
        // Runs after the enemy choice and can override it. With the unit at 0 and its target at
        // 12, a barricade at 8 takes over, but one at -3 does not, as it lies on the other side.
        // Without a target, the first listed barricade is taken and nearer ones on that side
        // replace it.
        for (Barricade* barricade : Game::instance->barricades) {
            if (!barricade) continue;
            const float bx = PositionOf(barricade).x;
            if (!target) {
                target = barricade;
                continue;
            }
            const float tx = PositionOf(target).x;
            if (std::fabs(bx - ux) < std::fabs(tx - ux) && Sign(bx - ux) == Sign(tx - ux)) target = barricade;
        }
    }
}

float Ai::AiDistance(Unit* target, Unit* unit) {
    if (!target || !unit) return std::numeric_limits<float>::max();
    const engine::Vec2 t = PositionOf(target);
    const engine::Vec2 u = PositionOf(unit);
    // Depth is measured from the unit's formation row, not from where it stands, so stepping aside
    // does not change which enemies it prefers.
    const float rowY = unit->ai ? unit->ai->formationY : formationY;
    // Depth counts ten times, so units prefer enemies in their own row; statues come last.
    float w = 1.0f;
    if (target->type == UnitType::STATUE) w = 15.0f;
    else if (target->type == UnitType::MINER) w = 3.0f;
    // An enemy 3 ahead in the same row counts as 3, while one only 1 ahead but 0.5 off in depth
    // counts as about 5.1. A statue 4 ahead counts as 60.
    const float dx = w * (t.x - u.x);
    const float dy = 10.0f * (t.y - rowY);
    float squared = dx * dx + dy * dy;
    if (Game::instance && Game::instance->enemyTeam && Game::instance->enemyTeam->UnitSelected() == unit) {
        if (unit->type == UnitType::VEVERORO) squared *= 0.4f;
        else if (unit->type == UnitType::ARCHER) squared *= 0.5f;
    }
    return std::sqrt(squared);
}

bool Ai::InAgroRange(Unit* target, Unit* unit) {
    if (!target || !unit || !unit->team || NeedsToRunAway()) return false;
    const float d = static_cast<float>(unit->team->direction);
    // Only the forward side is bounded. With direction 1 and the unit at 10, a target at 14 is in
    // range, one at 16 is not, and one at 2, behind the unit, is.
    return (PositionOf(unit).x + AGRO_RANGE * d) * d > PositionOf(target).x * d;
}

bool Ai::CanAttack(Unit* target, Unit* unit) {
    if (!target || !unit || !unit->team || NeedsToRunAway()) return false;
    const float d = static_cast<float>(unit->team->direction);
    const engine::Vec2 u = PositionOf(unit);
    const engine::Vec2 t = PositionOf(target);
    // The multiplier widens the second line's reach as well as the front's.
    float range = (colInFormation == 1 ? unit->attackRangeSecondLine : unit->attackRange) * unit->attackRangeMultiplier;
    // A unit still behind its own wall does not strike, however near the target is.
    if (WallX(unit->team) * d > u.x * d) return false;
    if (IsBeingUserControlledByPro()) {
        // A skilled opponent's unit must stand almost on the attack spot: with a range of 4,
        // within 0.6 along x and 0.1 in depth.
        const engine::Vec2 spot = GetTargetAttackSpot(target, unit);
        return std::fabs(spot.x - u.x) < 0.15f * range && std::fabs(spot.y - u.y) < 0.1f;
    }
    const bool barricade = target->type == UnitType::BARRICADE;
    // A barricade is aimed at 1.5 units nearer to the attacker's side, and its depth is ignored
    // below, so it can be struck from any row.
    const float aimX = barricade ? t.x - 1.5f * d : t.x;
    const float away = AwayVelocityX(target, u.x);
    // A target fleeing faster than 1 must be much closer: a range of 4 counts as 1 instead of 3.2.
    // The unit keeps chasing rather than striking at something about to leave its reach.
    range *= std::fabs(away) > 1.0f ? 0.25f : 0.8f;
    return std::fabs(aimX - u.x) < range && (std::fabs(t.y - u.y) < 0.2f || barricade);
}

engine::Vec2 Ai::GetTargetAttackSpot(Unit* target, Unit* unit) {
    if (!target || !unit) return waypoint;
    const engine::Vec2 u = PositionOf(unit);
    engine::Vec2 spot = PositionOf(target);
    // Leads a fleeing target. With the unit at 0, a target at 10 fleeing at 2 and a range of 3
    // with multiplier 1, the spot is 10 + 1.6 - 2.1 = 9.5. Stopping at 0.7 of the range leaves a
    // front unit within the 0.8 that CanAttack allows for a standing target.
    spot.x += 0.8f * AwayVelocityX(target, u.x);
    const float side = Sign(u.x - spot.x);
    // Keeping the unit's own depth lets it go straight at a barricade without changing rows.
    if (target->type == UnitType::BARRICADE) spot.y = u.y;
    spot.x += unit->attackRangeMultiplier * side * unit->attackRange * 0.7f;
    return spot;
}

void Ai::RunToTarget(Unit* unit, engine::Vec2 target, bool adjustYEarly) {
    if (!unit) return;
    const engine::Vec2 u = PositionOf(unit);
    const float dx = target.x - u.x;
    // Beyond 7 units along x the depth is left alone unless the caller asks for it early, so a
    // distant charge runs straight and changes row only on the approach. The push shrinks with the
    // remaining depth.
    const float yPush = adjustYEarly || std::fabs(dx) < STEER_DEPTH_DISTANCE ? (target.y - u.y) * unit->runPower : 0.0f;
    const float toward = Sign(dx);
    const float d = unit->team ? static_cast<float>(unit->team->direction) : 1.0f;
    // The turn timer belongs to the unit being moved, which need not be this object's own.
    Ai& brain = unit->ai ? *unit->ai : *this;
    // Freshly turned units do not turn back at once, except behind their own wall.
    if (unit->directionFacing != toward && Now() - brain.lastDirectionChangeTime <= DIRECTION_CHANGE_FREQUENCY &&
        u.x * d >= WallX(unit->team) * d) {
        // Waiting for the turn stops only the movement along x; the unit can still settle into its
        // row.
        unit->Run(0.0f, yPush, false);
        return;
    }
    // Slows down over the last half unit.
    const float xPush = (std::fabs(dx) > SLOW_DOWN_DISTANCE ? toward : dx) * unit->runPower;
    // With a run power of 10, a remaining gap of 0.3 pushes with 3 instead of 10, so the unit
    // eases into place rather than overshooting.
    unit->Run(xPush, yPush, true);
    if (unit->directionFacing != toward) brain.lastDirectionChangeTime = Now();
}

void Ai::SetWaypoint(engine::Vec2 point) {
    waypoint = point;
    reachedWaypoint = false;
}

void Ai::FaceDirection(int32_t direction) {
    const float now = Now();
    // A request that comes too soon is dropped, not queued; callers ask again on later steps. One
    // that passes restarts the wait even if the unit already faced that way.
    if (now - lastDirectionChangeTime <= DIRECTION_CHANGE_FREQUENCY) return;
    unit->FaceDirection(direction);
    lastDirectionChangeTime = now;
}

bool Ai::AtWaypoint(const Unit* unit, engine::Vec2 waypoint) {
    const engine::Vec2 p = PositionOf(unit);
    return std::hypot(p.x - waypoint.x, p.y - waypoint.y) < WAYPOINT_DISTANCE;
}

bool Ai::IsBeingUserControlledByPro() const {
    if (!unit || !unit->team || unit->team->UnitSelected() != unit) return false;
    const Level* level = Level::instance;
    return level && level->GetGameType() == Level::GAME_TYPE::TOURNAMENT && level->personality &&
           level->personality->userControlSkill == Personality::UserControlSkill::PRO;
}

bool Ai::IsUnderThreat() const {
    if (!unit || !unit->team) return false;
    const Team& team = *unit->team;
    const Team* enemy = team.enemyTeam;
    if (!enemy) return false;
    // In the defend stance a recent enemy launch is a threat at any distance, so units guard
    // against missiles before the enemy line is near.
    if (team.stance == Team::Stance::DEFEND && Now() - enemy->lastProjectileLaunchTime < THREAT_PROJECTILE_SECONDS)
        return true;
    const Unit* front = enemy->mostForwardUnit;
    // The distance counts in both directions. With an offset of 2, the unit feels threatened while
    // the enemy's front unit is less than 15 away along x.
    return front && std::fabs(PositionOf(front).x - PositionOf(unit).x) < THREAT_DISTANCE + safetyOffset;
}

} // namespace game
