/*
 * Enters ArenaLevel in the type registry under its own name, with Level as base.
 */
#include "modes/ArenaLevel.h"

#include "engine/object/TypeRegistry.h"

namespace game {

void ArenaLevel::Register(engine::TypeRegistry& registry) { registry.Add<ArenaLevel>("ArenaLevel").Base<Level>(); }

} // namespace game
