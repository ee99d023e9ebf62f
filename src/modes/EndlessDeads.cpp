#include "modes/EndlessDeads.h"

#include "engine/object/TypeRegistry.h"

namespace game {

void EndlessDeads::Register(engine::TypeRegistry& registry) {
    registry.Add<EndlessDeads>("EndlessDeads").Base<Level>();
}

} // namespace game
