#include "menus/RegisterMenusTypes.h"

#include "engine/object/TypeRegistry.h"
#include "menus/AreYouSureForTournament.h"
#include "menus/CampaignMenu.h"
#include "menus/ItemShop.h"
#include "menus/LanguageSelectMenu.h"
#include "menus/MainMenu.h"
#include "menus/OpenLootBoxScreen.h"
#include "menus/PlayMenu.h"
#include "menus/Shop.h"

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
}

} // namespace game
