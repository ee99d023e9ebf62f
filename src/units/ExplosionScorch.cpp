/*
 * Tracks the scorch started last; an older one's destruction leaves the pointer to a newer one in
 * place.
 */
#include "units/ExplosionScorch.h"

#include "engine/object/TypeRegistry.h"

namespace game {

void ExplosionScorch::Start() { instance = this; }

void ExplosionScorch::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ExplosionScorch::Register(engine::TypeRegistry& registry) {
    registry.Add<ExplosionScorch>("ExplosionScorch");
}

} // namespace game
