// The unit's damage, healing and status effects.
#include "core/Unit.h"

namespace game {

void Unit::Poison(int32_t amount) { poisonPerPeriod = amount; }

void Unit::Damage(float amount, float /*direction*/, Unit* /*inflictor*/, bool /*isHeadShot*/, bool /*isBlockable*/,
                  DAMAGE_TYPE /*damageType*/) {
    if (IsDead()) return;
    health -= amount;
    if (IsDead()) Kill(false, 1, false);
}

void Unit::Freeze() {}

void Unit::Slow() {}

void Unit::UpdateSlow() {}

float Unit::GetSlowTimeScale() { return 1.0f; }

void Unit::Burn() {}

void Unit::Stun(float /*t*/, bool /*shouldFall*/) {}

} // namespace game
