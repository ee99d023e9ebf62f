#include "core/Ai.h"

#include <cmath>

#include "core/Unit.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"

namespace game {

namespace {
/// How near its place a fresh unit must come to count as in its formation.
constexpr float FORMATION_ARRIVAL_DISTANCE = 0.5f;
} // namespace

Ai::Ai(Unit* unit) : unit(unit), safetyOffset(3.0f * engine::Random::Value()) {}

void Ai::Update() {
    // Until a place is given (SetWaypoint) there is nothing to arrive at.
    if (!unit || hasMadeItToFormationAfterSpawn || reachedWaypoint) return;
    const engine::Vec3 position = unit->Owner().GetTransform().Position();
    if (std::hypot(position.x - waypoint.x, position.y - waypoint.y) < FORMATION_ARRIVAL_DISTANCE)
        hasMadeItToFormationAfterSpawn = true;
}

void Ai::UpdateBlock() {}

bool Ai::NeedsToRunAway() { return false; }

void Ai::UpdateTarget() {}

engine::Vec2 Ai::GetTargetAttackSpot(Unit* target, Unit* /*unit*/) {
    if (!target) return waypoint;
    return target->Owner().GetTransform().Position().XY();
}

void Ai::RunToTarget(Unit* /*unit*/, engine::Vec2 /*target*/, bool /*adjustYEarly*/) {}

bool Ai::InAgroRange(Unit* /*target*/, Unit* /*unit*/) { return false; }

bool Ai::CanAttack(Unit* /*target*/, Unit* /*unit*/) { return false; }

float Ai::AiDistance(Unit* target, Unit* unit) {
    if (!target || !unit) return 0.0f;
    return std::fabs(target->Owner().GetTransform().Position().x - unit->Owner().GetTransform().Position().x);
}

void Ai::SetWaypoint(engine::Vec2 point) {
    waypoint = point;
    reachedWaypoint = false;
}

} // namespace game
