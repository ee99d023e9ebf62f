/*
 * Drives one Archer. Update aims and draws at the target it has, renews the target, and then
 * shoots, moves toward the target or walks to the formation waypoint. ShouldAim, InAgroRange and
 * CanAttack look at the target with growing strictness, so a bow can be drawn before a shot is
 * possible. Positions compared with the wall are multiplied by the team's direction, which makes
 * one test work for both sides. Wall archers share this path but keep to a line behind their wall
 * and skip the run-away tests.
 */
#include "units/ArcherAi.h"

#include <cmath>
#include <limits>

#include "core/Team.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "units/Archer.h"
#include "units/CastleArchers.h"

namespace game {

namespace {

constexpr float DEFAULT_GRAVITY = -9.81f;
constexpr float RADIANS_TO_DEGREES = 57.29578f;
constexpr float DRAW_DEPTH = 1.0f;
constexpr float AIM_RANGE_MARGIN = 2.0f;
constexpr float TOO_CLOSE = 0.8f;
constexpr float DEPTH_TOLERANCE = 0.1f;
constexpr float MOVING_DEPTH_TOLERANCE = 0.6f;
constexpr float MOVING_DEPTH_SPEED = 1.0f;
constexpr float WALL_LINE_TOLERANCE = 0.2f;
constexpr float WALL_SPOT_MARGIN = 0.1f;
constexpr float SPOT_REACHED = 0.2f;
constexpr float CLOSE_SPOT = 3.0f;
constexpr float HOLD_PLACE_DISTANCE = 0.9f;
constexpr float KITE_RANGE = 0.9f;
constexpr float KITE_WALL_DISTANCE = 3.0f;
constexpr float KITE_DISTANCE = 4.0f;
constexpr float STEER_DEPTH_DISTANCE = 7.0f;
constexpr float SLOW_DOWN_DISTANCE = 0.5f;
constexpr float DEPTH_WEIGHT = 10.0f;

float Now() { return static_cast<float>(engine::Time::time()); }

float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

engine::Vec2 PositionOf(const Unit* unit) { return unit->Owner().GetTransform().Position().XY(); }

engine::Vec2 VelocityOf(const Unit* unit) {
    const engine::Rigidbody2D* body = unit->rigidbody2d.Get();
    return body ? body->Velocity() : engine::Vec2{0, 0};
}

float WallX(const Team* team) { return team && team->wall ? team->wall->GetTransform().Position().x : 0.0f; }

float Direction(const Unit* unit) { return unit->team ? static_cast<float>(unit->team->direction) : 1.0f; }

bool IsGarrisonStance(const Unit* unit) { return unit->team && unit->team->stance == Team::Stance::GARRISON; }

} // namespace

ArcherAi::ArcherAi(Unit* unit) : Ai(unit) {}

// The cast is unchecked, so this AI may only be given an Archer; Archer::Init is where it is
// attached.
Archer* ArcherAi::Bowman() const { return static_cast<Archer*>(unit); }

bool ArcherAi::IsCastleArcher() const { return Bowman()->isCastleArcher; }

float ArcherAi::GetRange() const {
    const Archer* archer = Bowman();
    return archer->isCastleArcher ? archer->castleArcherRange : archer->range;
}

// One unit behind the wall as the team sees it: wall at -10 and direction 1 give -11, wall at 10
// and direction -1 give 11.
float ArcherAi::WallPositionX() const { return WallX(unit->team) - Direction(unit); }

float ArcherAi::AimAngle(float distance, bool& isAbleToHitTarget, float v) {
    isAbleToHitTarget = true;
    if (distance == 0.0f) return 0.0f;
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    const float g = world ? world->Gravity().y : DEFAULT_GRAVITY;
    const float v2 = v * v;
    // Negative when the distance is out of reach at this speed. With g -9.81 and v 15, a distance
    // of 10 leaves about 41001, while 25 falls below zero, since the reach is 225 / 9.81, about
    // 22.9.
    const float disc = v2 * v2 - g * g * distance * distance;
    if (disc < 0.0f) {
        isAbleToHitTarget = false;
        return 0.0f;
    }
    // Takes the flatter of the two arcs that meet the distance. The result is negative under
    // downward gravity, about -12.9 degrees for v 15 and distance 10, and Update turns the sign.
    return std::atan2(g * distance, v2 + std::sqrt(disc)) * RADIANS_TO_DEGREES;
}

void ArcherAi::Update() {
    if (!unit || !unit->team) return;
    Archer* archer = Bowman();
    const engine::Vec2 at = PositionOf(archer);
    bool drawing = false;

    if (target && ShouldAim(target, archer)) {
        isAiming = true;
        const engine::Vec2 t = PositionOf(target);
        const float s = Sign(t.x - at.x);
        // Estimates the flight time as distance over launch speed and shifts the aim by the
        // target's movement in it. If FULL_DRAW_SPEED were 20, a target 10 to the right moving at
        // -2 would give a lead of -1, so a distance of 9.
        const float lead =
            target->rigidbody2d ? std::fabs(t.x - at.x) / FULL_DRAW_SPEED * VelocityOf(target).x : 0.0f;
        bool able = true;
        const float theta = AimAngle(std::fabs(t.x + lead - at.x), able, FULL_DRAW_SPEED);
        // Aimed with the facing it had; a turn this step is corrected in the next.
        archer->Aim(-s * theta);
        archer->directionFacing = s;
        if (able && std::fabs(t.y - at.y) < DRAW_DEPTH) {
            archer->DrawBowGradually(1.0f);
            drawing = true;
        } else {
            archer->UnDrawBow();
        }
    } else {
        isAiming = false;
        lastNotAimingTime = Now();
        archer->Aim(0.0f);
        archer->UnDrawBow();
    }

    // The aim above used the target of the previous step; the choices below use the renewed one,
    // which may be null, so their tests check for that.
    UpdateTarget();

    if (CanAttack(target, archer)) {
        const bool kite = ShouldKite();
        const bool ready = archer->IsAttacking(false) && archer->drawPower > 0.99f && archer->IsAimed();
        if (ready && drawing && !kite) {
            archer->ReleaseAttack();
            return;
        }
        if (kite) RunToTarget(archer, GetTargetAttackSpot(target, archer), false);
        return;
    }

    const float d = Direction(archer);
    if (InAgroRange(target, archer) && (!archer->isCastleArcher || archer->isCastleArcherActivated)) {
        engine::Vec2 spot = GetTargetAttackSpot(target, archer);
        const float wallX = WallX(archer->team);
        // Keeps a field archer from being sent behind its own wall: with the wall at -10 and
        // direction 1, a spot at -12 becomes -9.9.
        if (!archer->isCastleArcher && spot.x * d < wallX * d) spot.x = wallX + WALL_SPOT_MARGIN * d;
        if (archer->isCastleArcher) {
            RunToTargetCastleArcher(archer, spot, false);
            FaceDirection(archer->team->direction);
        } else {
            RunToTarget(archer, spot, false);
        }
        if (std::fabs(spot.x - at.x) < SPOT_REACHED)
            archer->FaceDirection(PositionOf(target).x - at.x > 0.0f ? 1 : -1);
        return;
    }

    if (AtWaypoint(archer, waypoint)) {
        if (target) FaceDirection(PositionOf(target).x - at.x > 0.0f ? 1 : -1);
        hasMadeItToFormationAfterSpawn = true;
    } else {
        RunToTarget(archer, waypoint, true);
    }
}

bool ArcherAi::ShouldAim(Unit* aimAt, Unit* self) {
    if (!aimAt || !self) return false;
    // lastNotAimingTime stands still once aiming starts, so for AIM_MEMORY seconds from then the
    // archer goes on aiming even if the target leaves the range.
    if (isAiming && Now() - lastNotAimingTime < AIM_MEMORY) return true;
    if (IsGarrisonStance(self) && !IsCastleArcher()) return false;
    if (!IsCastleArcher() && NeedsToRunAway()) return false;
    return std::fabs(PositionOf(aimAt).x - PositionOf(self).x) < GetRange() + AIM_RANGE_MARGIN;
}

bool ArcherAi::InAgroRange(Unit* aimAt, Unit* self) {
    if (!aimAt || !self) return false;
    if (IsGarrisonStance(self) && !IsCastleArcher()) return false;
    if (!IsCastleArcher() && NeedsToRunAway()) return false;
    return std::fabs(PositionOf(aimAt).x - PositionOf(self).x) < GetRange();
}

bool ArcherAi::CanAttack(Unit* aimAt, Unit* self) {
    if (!aimAt || !self) return false;
    const Archer* archer = Bowman();
    const bool castle = archer->isCastleArcher;
    if (IsGarrisonStance(self) && !castle) return false;
    if (castle && !archer->isCastleArcherActivated) return false;
    if (!castle && NeedsToRunAway()) return false;
    const engine::Vec2 at = PositionOf(self);
    const engine::Vec2 t = PositionOf(aimAt);
    if (castle && std::fabs(at.x - WallPositionX()) > WALL_LINE_TOLERANCE) return false;
    const float d = Direction(self);
    // A field archer behind its own wall does not shoot: wall at 10, direction -1 and archer at 12
    // compare as -10 > -12.
    if (!castle && WallX(self->team) * d > at.x * d) return false;
    if (std::fabs(at.x - t.x) < TOO_CLOSE) return false;
    if (aimAt->type != UnitType::BARRICADE) {
        const float tolerance =
            std::fabs(VelocityOf(aimAt).y) > MOVING_DEPTH_SPEED ? MOVING_DEPTH_TOLERANCE : DEPTH_TOLERANCE;
        if (std::fabs(t.y - at.y) >= tolerance) return false;
    }
    return std::fabs(t.x - at.x) < GetRange();
}

engine::Vec2 ArcherAi::GetTargetAttackSpot(Unit* aimAt, Unit* self) {
    if (!aimAt || !self) return waypoint;
    const engine::Vec2 at = PositionOf(self);
    const engine::Vec2 t = PositionOf(aimAt);
    const float y = aimAt->type == UnitType::BARRICADE ? at.y : t.y;
    if (IsCastleArcher()) return {WallPositionX(), t.y};
    const float s = Sign(at.x - t.x);
    if (ShouldKite()) return {t.x + s * GetRange() * KITE_RANGE, y};
    const float d = Direction(self);
    const float dx = std::fabs(t.x - at.x);
    // In range, not too near and in front of the wall, the archer keeps its x and only matches the
    // depth. Otherwise it goes to 3 units from the target: from 0 toward a target at 20 with range
    // 15, the spot is 17.
    const bool holdsPlace = dx < GetRange() && dx > HOLD_PLACE_DISTANCE && WallX(self->team) * d < at.x * d;
    return {holdsPlace ? at.x : t.x + CLOSE_SPOT * s, y};
}

bool ArcherAi::ShouldKite() {
    if (!IsBeingUserControlledByPro() || !target) return false;
    const Archer* archer = Bowman();
    const float x = PositionOf(archer).x;
    if (std::fabs(x - WallX(archer->team)) < KITE_WALL_DISTANCE) return false;
    const float dx = std::fabs(x - PositionOf(target).x);
    if (dx < KITE_DISTANCE) return true;
    // Beyond 4 units it backs off only while reloading, within 13.5 at the default range of 15.
    return Bowman()->IsReloading() && dx < archer->range * KITE_RANGE;
}

void ArcherAi::RunTo(Unit* runner, engine::Vec2 spot, bool adjustYEarly, bool shouldFaceDirection) {
    if (!runner) return;
    const engine::Vec2 at = PositionOf(runner);
    const float dx = spot.x - at.x;
    const float depth =
        adjustYEarly || std::fabs(dx) < STEER_DEPTH_DISTANCE ? (spot.y - at.y) * runner->runPower : 0.0f;
    // Full force beyond 0.5, then proportional to the distance, so 0.3 away gives 0.3 of runPower
    // and the runner settles instead of swinging around the spot.
    const float forward = std::fabs(dx) > SLOW_DOWN_DISTANCE ? Sign(dx) * runner->runPower : dx * runner->runPower;
    runner->Run(forward, depth, shouldFaceDirection);
}

void ArcherAi::RunToTarget(Unit* runner, engine::Vec2 spot, bool adjustYEarly) { RunTo(runner, spot, adjustYEarly, true); }

void ArcherAi::RunToTargetCastleArcher(Unit* runner, engine::Vec2 spot, bool adjustYEarly) {
    RunTo(runner, spot, adjustYEarly, false);
}

float ArcherAi::AiDistance(Unit* candidate, Unit* self) {
    if (!candidate || !self) return std::numeric_limits<float>::max();
    const engine::Vec2 t = PositionOf(candidate);
    const engine::Vec2 at = PositionOf(self);
    // A wall archer's rows run from the near line, the field's from the far one;
    // without a column yet (just spawned) the row is where it stands.
    float rowY = at.y;
    if (IsCastleArcher()) rowY = CastleArchers::RowY(rowInFormation);
    else if (unitsInColumn > 0) rowY = Team::GetYPositionFromRow(rowInFormation, unitsInColumn);
    const float dx = t.x - at.x;
    // Depth is measured from the archer's row and counts ten times, which favours targets in its
    // own row: 3 along and 0.4 across give sqrt(9 + 16) = 5.
    const float dy = DEPTH_WEIGHT * (t.y - rowY);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace game
