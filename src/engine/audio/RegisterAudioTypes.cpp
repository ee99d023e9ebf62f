#include "engine/EngineTypes.h"

namespace engine {

void RegisterAudioTypes(TypeRegistry&) {}

} // namespace engine
