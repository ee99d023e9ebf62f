#pragma once
// Registers the component types of this folder with the type registry.
namespace engine { class TypeRegistry; }

namespace game {
void RegisterMenusTypes(engine::TypeRegistry& registry);
} // namespace game
