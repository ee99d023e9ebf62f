/*
 * Steers one dead per step: Update refreshes the target, may start a pounce, then takes the first
 * that applies of striking, closing in or marching at the enemy statue. The checks for reach,
 * aggro and attack spot accept null units, so a step with no target falls through to the march.
 * Positions are multiplied by the team's direction, which lets one comparison serve both sides of
 * the field. AiDistance gives the weighted length by which targets are compared.
 */
#include "units/ZombieAi.h"

#include <cmath>
#include <limits>

#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "units/Zombie.h"

namespace game {

namespace {

/// Lead on the target's motion, seconds of its velocity.
constexpr float POUNCE_LEAD = 1.2f;
// With the window below, the led spot must lie between 2.5 and 3.5 units ahead, so the pounce
// power comes out between 100 and 140.
constexpr float POUNCE_AHEAD = 3.0f;
constexpr float POUNCE_WINDOW_X = 0.5f;
constexpr float POUNCE_WINDOW_Y = 0.3f;
constexpr float SAME_ROW_DEPTH = 0.2f;
constexpr float BARRICADE_STAND_OFF = 1.5f;
constexpr float FLEEING_SPEED = 1.0f;
constexpr float FLEEING_RANGE_SHARE = 0.25f;
constexpr float RANGE_SHARE = 0.8f;
constexpr float RANGED_AGRO_SHARE = 0.7f;
constexpr float RANGED_STAND_OFF = 3.0f;
constexpr float RANGED_HOLD_MIN = 0.9f;
constexpr float CLOSE_TO_SPOT = 1.0f;

// Zero counts as positive, so a ranged dead at exactly its target's x gets the spot on the higher
// side.
float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

engine::Vec2 PositionOf(const Unit* unit) { return unit->Owner().GetTransform().Position().XY(); }

// Without a wall the result is 0, and the wall checks then use x = 0 as the line.
float WallX(const Team* team) { return team && team->wall ? team->wall->GetTransform().Position().x : 0.0f; }

float Direction(const Unit* unit) { return unit->team ? static_cast<float>(unit->team->direction) : 1.0f; }

bool IsRanged(const Zombie* dead) { return dead && dead->isRangedZombie; }

bool IsRuvAgainstBarricade(const Unit* unit, const Unit* target) {
    return unit->type == UnitType::ZOMBIE_RUV && target->type == UnitType::BARRICADE;
}

} // namespace

ZombieAi::ZombieAi(Unit* owner) : Ai(owner), ownDead(dynamic_cast<Zombie*>(owner)) {
    if (owner) body = owner->Owner().GetComponent<engine::Rigidbody2D>();
}

const Zombie* ZombieAi::AsDead(const Unit* who) const {
    return who == unit ? ownDead : dynamic_cast<const Zombie*>(who);
}

void ZombieAi::SetPouncePowerFromDistance(float distance) {
    if (Zombie* dead = Dead()) dead->pouncePower = POUNCE_POWER_PER_DISTANCE * distance;
}

void ZombieAi::Update() {
    if (!unit || !unit->team) return;
    UpdateTarget();
    Zombie* dead = Dead();
    const engine::Vec2 u = PositionOf(unit);

    // A pounce does not end the step: the strike, approach or march below still runs.
    if (target && dead && !dead->isInCrawlMode && dead->canPounce) {
        float x = GetTargetAttackSpot(target, unit).x;
        if (const engine::Rigidbody2D* targetBody = target->rigidbody2d.Get())
            x += POUNCE_LEAD * targetBody->Velocity().x;
        const engine::Vec2 t = PositionOf(target);
        if (std::fabs(x - (u.x + POUNCE_AHEAD * unit->directionFacing)) < POUNCE_WINDOW_X &&
            std::fabs(u.y - t.y) < POUNCE_WINDOW_Y) {
            SetPouncePowerFromDistance(std::fabs(x - u.x));
            dead->PounceAttack();
        }
    }

    if (CanAttack(target, unit)) {
        unit->Attack();
        unit->ReleaseAttack();
        return;
    }

    const float d = Direction(unit);
    if (InAgroRange(target, unit)) {
        engine::Vec2 spot = GetTargetAttackSpot(target, unit);
        const float wallX = WallX(unit->team);
        // Keeps the spot in front of the own wall for either direction: with direction -1 and a
        // wall at 10, a spot at 12 gives -12 < -10 and becomes 9.9.
        if (spot.x * d < wallX * d) spot.x = wallX + 0.1f * d;
        // Both paths run to the same spot. A ranged dead, or one within 1 unit of the spot, is
        // turned to its target first, because the spot may be where it already stands.
        if (!IsRanged(AsDead(unit)) && std::hypot(u.x - spot.x, u.y - spot.y) >= CLOSE_TO_SPOT) {
            RunToTarget(unit, spot, false);
            return;
        }
        FaceDirection(PositionOf(target).x >= u.x ? 1 : -1);
        RunToTarget(unit, spot, false);
        return;
    }

    FaceDirection(static_cast<int32_t>(d));
    const Team* enemy = unit->team->enemyTeam;
    // With no enemy statue the goal is the dead's own position.
    const float statueX = enemy && enemy->statue ? enemy->statue->Owner().GetTransform().Position().x : u.x;
    RunToTarget(unit, {statueX, u.y}, false);
}

bool ZombieAi::NeedsToRunAway() { return false; }

bool ZombieAi::CanAttack(Unit* aim, Unit* self) {
    if (!aim || !self) return false;
    float range = self->attackRange * self->attackRangeMultiplier;
    const float d = Direction(self);
    const engine::Vec2 u = PositionOf(self);
    const engine::Vec2 t = PositionOf(aim);
    if (WallX(self->team) * d > u.x * d) return false;
    const bool isBarricade = aim->type == UnitType::BARRICADE;
    // A barricade is measured from 1.5 units in front of it, so a reach of 1.6 strikes it from
    // just under 3.1 units away.
    const float aimX = isBarricade ? t.x - BARRICADE_STAND_OFF * d : t.x;
    if (IsRuvAgainstBarricade(self, aim)) return false;
    const engine::Rigidbody2D* aimBody = aim->rigidbody2d.Get();
    const float vx = aimBody ? aimBody->Velocity().x : 0.0f;
    // A target moving away faster than 1 shrinks the reach: a range of 2 gives 0.5 instead of 1.6,
    // so the dead must get closer before it strikes.
    const bool fleeing = aimBody && Sign(vx) == Sign(t.x - u.x) && std::fabs(vx) > FLEEING_SPEED;
    range *= fleeing ? FLEEING_RANGE_SHARE : RANGE_SHARE;
    if (std::fabs(aimX - u.x) >= range) return false;
    const Zombie* selfDead = AsDead(self);
    return std::fabs(t.y - u.y) < SAME_ROW_DEPTH || (selfDead && selfDead->isSummoner) || isBarricade;
}

bool ZombieAi::InAgroRange(Unit* aim, Unit* self) {
    if (!aim || !self) return false;
    if (IsRuvAgainstBarricade(self, aim)) return false;
    const float agro = IsRanged(AsDead(self)) ? RANGED_AGRO_SHARE * self->attackRange : AGRO_RANGE;
    const float d = Direction(self);
    // The test is one-sided: a target behind the dead passes at whatever distance, and only the
    // reach ahead is limited.
    return (PositionOf(self).x + agro * d) * d > PositionOf(aim).x * d;
}

engine::Vec2 ZombieAi::GetTargetAttackSpot(Unit* aim, Unit* self) {
    if (!aim || !self) return waypoint;
    if (!IsRanged(AsDead(self))) return Ai::GetTargetAttackSpot(aim, self);
    const engine::Vec2 u = PositionOf(self);
    const engine::Vec2 t = PositionOf(aim);
    float x = t.x + RANGED_STAND_OFF * Sign(u.x - t.x);
    const float gap = std::fabs(u.x - t.x);
    const float d = Direction(self);
    // Inside its range and past its own wall, a ranged dead keeps its x and changes only its row.
    // With range 5 and a target at 10, a dead at 2 heads for 7, but one at 6 stays at 6.
    if (gap < self->attackRange && gap > RANGED_HOLD_MIN && WallX(self->team) * d < u.x * d) x = u.x;
    return {x, t.y};
}

float ZombieAi::AiDistance(Unit* aim, Unit* self) {
    if (!aim || !self) return std::numeric_limits<float>::max();
    const engine::Vec2 t = PositionOf(aim);
    const engine::Vec2 u = PositionOf(self);
    const float rowY = self->ai ? self->ai->formationY : formationY;
    float w = 1.0f;
    // The statue is tested first, so its 15 also holds for runners and the Ruv, for whom it weighs
    // less than the 20 of other soldiers.
    if (aim->type == UnitType::STATUE) {
        w = 15.0f;
    } else if (self->prefabType == UnitType::ZOMBIE_RUNNER || self->prefabType == UnitType::ZOMBIE_RUV) {
        if (aim->type == UnitType::ARCHER) w = 1.0f;
        else if (aim->type == UnitType::MINER) w = 3.0f;
        else w = 20.0f;
    } else if (!aim->IsMilitaryUnit()) {
        w = 3.0f;
    }
    const float dx = w * (t.x - u.x);
    // Depth is taken from the formation row, not the current y, and counts tenfold: a soldier 6
    // along and 0.8 deep scores 10, a miner 4 along in the row scores 12.
    const float dy = 10.0f * (t.y - rowY);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace game
