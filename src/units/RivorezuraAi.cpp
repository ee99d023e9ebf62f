/*
 * Tests for a leap before the base decisions, so the jump is judged on the target already held
 * from before this update.
 */
#include "units/RivorezuraAi.h"

#include <cmath>

#include "core/Unit.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "units/Rivorezura.h"

namespace game {

RivorezuraAi::RivorezuraAi(Unit* owner) : Ai(owner) {
    if (owner) rigidbody2d = owner->rigidbody2d;
}

bool RivorezuraAi::ShouldJump() {
    // Only formation columns up to 1 may leap.
    if (!unit || !target || colInFormation > 1) return false;
    const engine::Rigidbody2D* body = rigidbody2d.Get();
    if (!body) return false;
    const float vx = body->Velocity().x;
    if (std::fabs(vx) <= JUMP_MIN_SPEED) return false;

    float aim = GetTargetAttackSpot(target, unit).x;
    // At x 10 with speed 3 the unit is predicted at 13; a spot at 14.6 with the target moving at
    // -2 gives an aim of 13.0, so it leaps.
    if (const engine::Rigidbody2D* targetBody = target->rigidbody2d.Get()) aim += TARGET_LEAD * targetBody->Velocity().x;
    const engine::Vec3 at = unit->Owner().GetTransform().Position();
    const float predicted = at.x + vx;
    const float depth = std::fabs(at.y - target->Owner().GetTransform().Position().y);
    return std::fabs(aim - predicted) < JUMP_X_TOLERANCE && depth < JUMP_Y_TOLERANCE;
}

void RivorezuraAi::Update() {
    if (ShouldJump())
        if (auto* swordsman = dynamic_cast<Rivorezura*>(unit)) swordsman->JumpAttack();
    Ai::Update();
}

} // namespace game
