#include "menus/RegisterMenusTypes.h"

#include "engine/object/TypeRegistry.h"
#include "menus/Shop.h"

namespace game {

void RegisterMenusTypes(engine::TypeRegistry& registry) {
    Shop::Register(registry);
}

} // namespace game
