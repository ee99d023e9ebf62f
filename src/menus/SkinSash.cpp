/*
 * Registers the sash marker by name; it adds no fields.
 */
#include "menus/SkinSash.h"

#include "engine/object/TypeRegistry.h"

namespace game {

void SkinSash::Register(engine::TypeRegistry& registry) { registry.Add<SkinSash>("SkinSash"); }

} // namespace game
