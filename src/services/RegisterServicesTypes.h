#pragma once
// Registers the outside-service component types with the type registry.
namespace engine { class TypeRegistry; }

namespace game {
void RegisterServicesTypes(engine::TypeRegistry& registry);
} // namespace game
