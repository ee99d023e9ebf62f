/*
 * Casting starts the base spell, then orders one healer from the caster's side.
 */
#include "units/SpawnDiziv.h"

#include "core/Team.h"
#include "engine/loop/Log.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void SpawnDiziv::Start() {
    Spell::Start();
    // Without a side there is nobody to build for, so the cast only logs a warning.
    if (!team) {
        engine::Log::Warning("SpawnDiziv: cast without a side");
        return;
    }
    team->BuildUnit(UnitType::DIZIV, true);
}

void SpawnDiziv::FrameStep() { Spell::FrameStep(); }

void SpawnDiziv::Register(engine::TypeRegistry& registry) { registry.Add<SpawnDiziv>("SpawnDiziv").Base<Spell>(); }

} // namespace game
