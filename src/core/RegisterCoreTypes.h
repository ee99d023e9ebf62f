#pragma once
// Registers the battle core's component types with the type registry.
namespace engine { class TypeRegistry; }

namespace game {
void RegisterCoreTypes(engine::TypeRegistry& registry);
} // namespace game
