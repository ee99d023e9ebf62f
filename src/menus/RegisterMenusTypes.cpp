#include "menus/RegisterMenusTypes.h"

#include "engine/object/TypeRegistry.h"
#include "menus/CampaignMenu.h"
#include "menus/ItemShop.h"
#include "menus/OpenLootBoxScreen.h"
#include "menus/Shop.h"

namespace game {

void RegisterMenusTypes(engine::TypeRegistry& registry) {
    CampaignMenu::Register(registry);
    ItemShop::Register(registry);
    OpenLootBoxScreen::Register(registry);
    Shop::Register(registry);
}

} // namespace game
