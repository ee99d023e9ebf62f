#include "modes/EndlessDeadsBarricadeUpgrade.h"

#include "engine/object/TypeRegistry.h"

namespace game {

void EndlessDeadsBarricadeUpgrade::Register(engine::TypeRegistry& registry) {
    registry.Add<EndlessDeadsBarricadeUpgrade>("EndlessDeadsBarricadeUpgrade");
}

} // namespace game
