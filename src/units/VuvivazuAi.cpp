/*
 * Adds a single spear throw and a guard rule to the base behaviour. EnableASingleSpearThrow grants
 * the throw, and Update spends it only when ThrowSpear reports a start.
 */
#include "units/VuvivazuAi.h"

#include <cmath>

#include "engine/object/GameObject.h"
#include "units/Vuvivazu.h"

namespace game {

namespace {
float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }
} // namespace

VuvivazuAi::VuvivazuAi(Vuvivazu* owner) : Ai(owner), vuvivazu(owner) {}

bool VuvivazuAi::IsInThrowingBand() const {
    if (!target || !unit) return false;
    const engine::Vec3 at = unit->Owner().GetTransform().Position();
    const engine::Vec3 to = target->Owner().GetTransform().Position();
    const float dx = to.x - at.x;
    const float adx = std::fabs(dx);
    // The limits are strict: a faced target 5 away and 0.4 off in depth qualifies, one exactly 3
    // or 8 away does not.
    return unit->directionFacing == Sign(dx) && adx > THROW_NEAR_X && adx < THROW_FAR_X &&
           std::fabs(to.y - at.y) < THROW_DEPTH;
}

void VuvivazuAi::Update() {
    // ThrowSpear stands last because calling it already starts the throw.
    if (target && canThrowASpear && IsInThrowingBand() && vuvivazu->ThrowSpear()) canThrowASpear = false;
    Ai::Update();
}

void VuvivazuAi::UpdateBlock() {
    if (unit->IsRunning()) {
        if (!target) return;
        // Exactly these kinds: their elite and leader variants do not lower the guard.
        const Unit::Type kind = target->type;
        if (kind == Unit::Type::ARCHER || kind == Unit::Type::GIANT || kind == Unit::Type::GIANT_BOSS) return;
    }
    if (IsUnderThreat() && !NeedsToRunAway()) unit->Block();
}

} // namespace game
