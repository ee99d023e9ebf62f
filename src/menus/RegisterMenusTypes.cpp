#include "menus/RegisterMenusTypes.h"

#include "engine/object/TypeRegistry.h"
#include "menus/AreYouSureForTournament.h"
#include "menus/ArmoryMenu.h"
#include "menus/CampaignFinishedMap.h"
#include "menus/CampaignMenu.h"
#include "menus/ChestInventoryCount.h"
#include "menus/ChestItemCard.h"
#include "menus/ChestMenu.h"
#include "menus/HideOrShowOpenChest.h"
#include "menus/ItemShop.h"
#include "menus/LanguageSelectMenu.h"
#include "menus/MainMenu.h"
#include "menus/MapMenu.h"
#include "menus/MapTrail.h"
#include "menus/OpenLootBoxScreen.h"
#include "menus/PlayMenu.h"
#include "menus/Shop.h"
#include "menus/TapToPlayAnyLevelOnlyShowOnce.h"
#include "menus/UpgradeBox.h"
#include "progress/CampaignData.h"

namespace game {

void RegisterMenusTypes(engine::TypeRegistry& registry) {
    CampaignMenu::Register(registry);
    ItemShop::Register(registry);
    OpenLootBoxScreen::Register(registry);
    Shop::Register(registry);
    MainMenu::Register(registry);
    PlayMenu::Register(registry);
    AreYouSureForTournament::Register(registry);
    LanguageSelectMenu::Register(registry);
    MapMenu::Register(registry);
    MapTrail::Register(registry);
    CampaignFinishedMap::Register(registry);
    TapToPlayAnyLevelOnlyShowOnce::Register(registry);
    CampaignData::SetSlotChangeListener(&MapTrail::Reset); // a new slot's map walks its trail afresh
    ArmoryMenu::Register(registry);
    UpgradeBox::Register(registry);
    ChestMenu::Register(registry);
    ChestItemCard::Register(registry);
    ChestInventoryCount::Register(registry);
    HideOrShowOpenChest::Register(registry);
    OpenLootBoxScreen::InstallPresentation(); // opened chests show on the chest-opening screen
}

} // namespace game
