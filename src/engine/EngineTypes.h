#pragma once
// Registers every component type of the engine with the type registry; each folder
// has its own function, listed here.
namespace engine {

class TypeRegistry;

void RegisterRenderTypes(TypeRegistry& registry);
void RegisterPhysicsTypes(TypeRegistry& registry);
void RegisterAnimTypes(TypeRegistry& registry);
void RegisterAnimatorTypes(TypeRegistry& registry);
void RegisterAudioTypes(TypeRegistry& registry);
void RegisterUiTypes(TypeRegistry& registry);

inline void RegisterEngineTypes(TypeRegistry& registry) {
    RegisterRenderTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterAnimTypes(registry);
    RegisterAnimatorTypes(registry);
    RegisterAudioTypes(registry);
    RegisterUiTypes(registry);
}

} // namespace engine
