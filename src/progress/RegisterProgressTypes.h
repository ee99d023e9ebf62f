#pragma once
// Registers the player-progress component types with the type registry.
namespace engine { class TypeRegistry; }

namespace game {
void RegisterProgressTypes(engine::TypeRegistry& registry);
} // namespace game
