#include "engine/EngineTypes.h"

namespace engine {

void RegisterAnimatorTypes(TypeRegistry&) {}

} // namespace engine
