/*
 * Adds the audio component type to the registry it is given.
 */
#include "engine/EngineTypes.h"

#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioTypes(TypeRegistry& registry) { AudioSource::Register(registry); }

} // namespace engine
