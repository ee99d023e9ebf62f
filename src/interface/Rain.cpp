/*
 * Registers a marker component that has no fields or methods.
 */
#include "interface/Rain.h"

#include "engine/object/TypeRegistry.h"

namespace game {

void Rain::Register(engine::TypeRegistry& registry) { registry.Add<Rain>("Rain"); }

} // namespace game
