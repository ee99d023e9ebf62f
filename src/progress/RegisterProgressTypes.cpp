#include "progress/RegisterProgressTypes.h"

#include "engine/object/TypeRegistry.h"

namespace game {

void RegisterProgressTypes(engine::TypeRegistry& registry) { (void)registry; }

} // namespace game
