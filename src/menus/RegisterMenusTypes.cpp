#include "menus/RegisterMenusTypes.h"

#include "engine/object/TypeRegistry.h"
#include "menus/CampaignFinishedMap.h"
#include "menus/ItemShop.h"
#include "menus/MapMenu.h"
#include "menus/MapTrail.h"
#include "menus/OpenLootBoxScreen.h"
#include "menus/Shop.h"
#include "menus/TapToPlayAnyLevelOnlyShowOnce.h"
#include "progress/CampaignData.h"

namespace game {

void RegisterMenusTypes(engine::TypeRegistry& registry) {
    ItemShop::Register(registry);
    OpenLootBoxScreen::Register(registry);
    Shop::Register(registry);
    MapMenu::Register(registry);
    MapTrail::Register(registry);
    CampaignFinishedMap::Register(registry);
    TapToPlayAnyLevelOnlyShowOnce::Register(registry);
    CampaignData::SetSlotChangeListener(&MapTrail::Reset); // a new slot's map walks its trail afresh
}

} // namespace game
