/*
 * Narrows the base decisions to reach tests along x and lets the mage summon after each base step.
 * A unit that needs to run away passes neither test.
 */
#include "units/VeveroroAi.h"

#include <cmath>

#include "core/Unit.h"
#include "engine/object/GameObject.h"
#include "units/Veveroro.h"

namespace game {

namespace {

/// The mage blasts from this share of its reach.
constexpr float ATTACK_REACH_SHARE = 0.8f;
constexpr int32_t SECOND_LINE = 1;

float DistanceX(const Unit& a, const Unit& b) {
    return std::fabs(a.Owner().GetTransform().Position().x - b.Owner().GetTransform().Position().x);
}

} // namespace

VeveroroAi::VeveroroAi(Unit* unit) : Ai(unit), mage(dynamic_cast<Veveroro*>(unit)) {}

void VeveroroAi::Update() {
    Ai::Update();
    if (mage && mage->CanSummon()) mage->CastSummon();
}

bool VeveroroAi::InAgroRange(Unit* target, Unit* self) {
    if (!target || !self || NeedsToRunAway()) return false;
    return DistanceX(*target, *self) < self->attackRange;
}

bool VeveroroAi::CanAttack(Unit* target, Unit* self) {
    if (!target || !self || NeedsToRunAway()) return false;
    // With an attackRange of 10 a target at 9 is in aggro range, but outside the second column it
    // can be attacked only below 8.
    const float reach = colInFormation == SECOND_LINE ? self->attackRangeSecondLine : self->attackRange;
    return DistanceX(*target, *self) < ATTACK_REACH_SHARE * reach;
}

} // namespace game
