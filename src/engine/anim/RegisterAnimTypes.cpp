#include "engine/EngineTypes.h"

namespace engine {

void RegisterAnimTypes(TypeRegistry&) {}

} // namespace engine
