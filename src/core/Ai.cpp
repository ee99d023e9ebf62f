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

void Ai::SetWaypoint(engine::Vec2 point) {
    waypoint = point;
    reachedWaypoint = false;
}

} // namespace game
