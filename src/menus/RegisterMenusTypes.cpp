#include "menus/RegisterMenusTypes.h"

#include "engine/object/TypeRegistry.h"
#include "menus/ArmoryMenu.h"
#include "menus/ItemShop.h"
#include "menus/OpenLootBoxScreen.h"
#include "menus/Shop.h"
#include "menus/UpgradeBox.h"

namespace game {

void RegisterMenusTypes(engine::TypeRegistry& registry) {
    ArmoryMenu::Register(registry);
    ItemShop::Register(registry);
    OpenLootBoxScreen::Register(registry);
    Shop::Register(registry);
    UpgradeBox::Register(registry);
}

} // namespace game
