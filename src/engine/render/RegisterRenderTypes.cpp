#include "engine/EngineTypes.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry&) {}

} // namespace engine
