#include "menus/ItemShop.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void ItemShop::OnCreate() { instance = this; }

void ItemShop::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ItemShop::Register(engine::TypeRegistry& registry) { registry.Add<ItemShop>("ItemShop"); }

} // namespace game
