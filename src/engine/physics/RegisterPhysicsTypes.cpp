#include "engine/EngineTypes.h"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry&) {}

} // namespace engine
