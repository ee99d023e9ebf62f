// The unit's attack, blow and guard.
#include "core/Unit.h"

namespace game {

bool Unit::CanAttack() { return false; }

void Unit::Attack() {}

void Unit::ReleaseAttack() {}

bool Unit::CanBlockAttack() { return false; }

void Unit::Hit() {}

Unit* Unit::HitWithDamage(float /*damage*/) { return nullptr; }

void Unit::SplashDamage(engine::Vec3 /*position*/, float /*amount*/, Unit* /*targetHit*/) {}

bool Unit::CanBePushed() { return true; }

bool Unit::CanReceiveReflectDamage() { return true; }

bool Unit::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() { return false; }

bool Unit::IsAttacking(bool /*checkIfCloseToFinishing*/) { return false; }

bool Unit::IsAttackingWhileBlocking() { return false; }

} // namespace game
