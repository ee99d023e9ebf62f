/*
 * Casts the giant summon in one step: Start runs the base spell and then asks the team for a
 * single unit, and later frames add nothing of their own.
 */
#include "units/SummonGiant.h"

#include "core/Team.h"
#include "core/Unit.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

namespace {
// The unnamed namespace keeps this helper local, so a Bring in another source file does not clash
// with it.
void Bring(Team* side, UnitType kind, int count) {
    if (!side) return;
    for (int i = 0; i < count; ++i) side->BuildUnit(kind, true);
}
} // namespace

SummonGiant::SummonGiant() { item = ShopData::Item::THE_ANCIENT_GIANT; }

void SummonGiant::Start() {
    Spell::Start();
    Bring(team, UnitType::GIANT_LEADER, 1);
}

void SummonGiant::FrameStep() { Spell::FrameStep(); }

void SummonGiant::Register(engine::TypeRegistry& registry) { registry.Add<SummonGiant>("SummonGiant").Base<Spell>(); }

} // namespace game
