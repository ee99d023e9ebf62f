/*
 * Chooses whom the healer treats, by random sampling instead of a search. UpdateTarget first drops
 * a target that no longer qualifies and then lets one random unit compete with what is left, so
 * target may stay null for several steps even with hurt units near.
 */
#include "units/DizivAi.h"

#include <cmath>
#include <limits>

#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"

namespace game {

namespace {

float X(const Unit& unit) { return unit.Owner().GetTransform().Position().x; }

// A unit without maximum health has ratio 0 instead of dividing by zero.
float Ratio(const Unit& unit) { return unit.maxHealth != 0.0f ? unit.health / unit.maxHealth : 0.0f; }

} // namespace

DizivAi::DizivAi(Unit* unit) : Ai(unit) {}

void DizivAi::Update() { Ai::Update(); }

// A healer that needs to run away can attack nobody, however hurt the candidate is.
bool DizivAi::CanAttack(Unit* candidate, Unit* self) {
    if (!candidate || !self || candidate->team != self->team) return false;
    if (candidate->health >= candidate->maxHealth || NeedsToRunAway()) return false;
    return std::fabs(X(*candidate) - X(*self)) < self->attackRange;
}

void DizivAi::UpdateTarget() {
    if (!unit || !unit->team) return;
    const Team& side = *unit->team;
    if (target && (target->IsDead() || target->IsGarrisoned() || target->team != unit->team ||
                   target->health == target->maxHealth))
        target = nullptr;

    // With no target the bar is the largest float, so a hurt candidate in reach wins whatever its
    // ratio.
    const float current = target ? Ratio(*target) : std::numeric_limits<float>::max();
    // Against a current ratio of 0.6 in aggro range a candidate must be below 0.5, as 1.2 x 0.5 =
    // 0.6; out of range, below 0.6 is enough. This stops the healer from switching between units
    // about equally hurt.
    const float keep = !target || InAgroRange(target, unit) ? KEEP_TARGET_FACTOR : 1.0f;

    if (side.units.empty()) return;
    Unit* candidate = side.units[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(side.units.size())))];
    if (!candidate || candidate->IsDead() || candidate->IsGarrisoned() || candidate->team != unit->team) return;
    if (std::fabs(X(*candidate) - X(*unit)) < unit->attackRange && candidate->health != candidate->maxHealth &&
        candidate->type != UnitType::STATUE && keep * Ratio(*candidate) < current)
        target = candidate;
}

} // namespace game
