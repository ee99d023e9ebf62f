// The unit's animation and movement.
#include "core/Unit.h"

namespace game {

void Unit::Mine() {}

bool Unit::MustRunAtFullTimeScale() { return IsDead(); }

float Unit::GetRunModifier() { return runModifier; }

void Unit::UpdateDrag() {}

void Unit::Run(float /*x*/, float /*y*/, bool /*shouldFaceDirection*/) {}

bool Unit::CanRun() { return !IsDead(); }

} // namespace game
