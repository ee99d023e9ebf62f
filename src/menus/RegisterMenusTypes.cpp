/*
 * Makes the menu components known to the type registry and sets up two process-wide hooks. The
 * single function calls the static Register of one component after another, and each of those adds
 * its class under a string name together with the fields and methods it exposes. Two calls
 * register no type: one ties a change of campaign slot to the map trail, the other ties the chest
 * store to the chest-opening screen. A new component needs its header among the includes and its
 * own line in the function.
 */
#include "menus/DeadsThemeForMainMenu.h"
#include "menus/EndOfDeadsMenu.h"
#include "menus/EndlessDeadsIntro.h"
#include "menus/GameGuide.h"
#include "menus/GameGuideFigure.h"
#include "menus/Intro.h"
#include "menus/IntroCameraSwitcher.h"
#include "menus/DebugController.h"
#include "menus/HackGems.h"
#include "menus/EndlessDeadsMenu.h"
#include "menus/RegisterMenusTypes.h"

#include "engine/object/TypeRegistry.h"
#include "menus/AreYouSureForTournament.h"
#include "menus/ArmoryMenu.h"
#include "menus/CampaignFinishedMap.h"
#include "menus/CampaignMenu.h"
#include "menus/ChestInventoryCount.h"
#include "menus/ChestItemCard.h"
#include "menus/ChestMenu.h"
#include "menus/GemShop.h"
#include "menus/GemShopButton.h"
#include "menus/GemsDisplay.h"
#include "menus/HideOrShowOpenChest.h"
#include "menus/ItemShop.h"
#include "menus/LanguageSelectMenu.h"
#include "menus/AchievementCard.h"
#include "menus/AchievementsMenu.h"
#include "menus/Credits.h"
#include "menus/InfoPages.h"
#include "menus/LanguageButton.h"
#include "menus/LanguageCard.h"
#include "menus/MainMenu.h"
#include "menus/MapMenu.h"
#include "menus/MapTrail.h"
#include "menus/OfferCard.h"
#include "menus/OfferWall.h"
#include "menus/OpenLootBoxScreen.h"
#include "menus/PlayMenu.h"
#include "menus/SelectSkinCard.h"
#include "menus/SelectSkinMenu.h"
#include "menus/SelectUnitToSkinCard.h"
#include "menus/SelectedSkinPanel.h"
#include "menus/Shop.h"
#include "menus/ShopCounterScaler.h"
#include "menus/ShopItemCard.h"
#include "menus/SkinCard.h"
#include "menus/SkinDescriptionBox.h"
#include "menus/SkinItemCard.h"
#include "menus/SkinSash.h"
#include "menus/SkinShop.h"
#include "menus/TapToPlayAnyLevelOnlyShowOnce.h"
#include "menus/AvatarSelectMenu.h"
#include "menus/TournamentGemSelector.h"
#include "menus/TournamentMenu.h"
#include "menus/TournamentWaitTimer.h"
#include "menus/TournamentWinInfo.h"
#include "menus/TournamentWinLossScreen.h"
#include "menus/UpgradeBox.h"
#include "menus/WelcomeToTheShopMessage.h"
#include "progress/CampaignData.h"

namespace game {

void RegisterMenusTypes(engine::TypeRegistry& registry) {
    CampaignMenu::Register(registry);
    ItemShop::Register(registry);
    // Adds the type only; the screen's link to the chest store is made separately by the last call
    // of this function.
    OpenLootBoxScreen::Register(registry);
    Shop::Register(registry);
    MainMenu::Register(registry);
    // As an example of what one line does, PlayMenu::Register adds the class as "PlayMenu" with
    // one field and four methods, which makes "PlayButton" reachable by its string name.
    PlayMenu::Register(registry);
    AreYouSureForTournament::Register(registry);
    LanguageSelectMenu::Register(registry);
    LanguageCard::Register(registry);
    LanguageButton::Register(registry);
    AchievementsMenu::Register(registry);
    AchievementCard::Register(registry);
    InfoPages::Register(registry);
    Credits::Register(registry);
    MapMenu::Register(registry);
    MapTrail::Register(registry);
    CampaignFinishedMap::Register(registry);
    TapToPlayAnyLevelOnlyShowOnce::Register(registry);
    // Only the function's address is handed over, with no MapTrail instance involved.
    CampaignData::SetSlotChangeListener(&MapTrail::Reset); // a new slot's map walks its trail afresh
    ArmoryMenu::Register(registry);
    UpgradeBox::Register(registry);
    ShopCounterScaler::Register(registry);
    ShopItemCard::Register(registry);
    GemShop::Register(registry);
    GemShopButton::Register(registry);
    GemsDisplay::Register(registry);
    WelcomeToTheShopMessage::Register(registry);
    OfferWall::Register(registry);
    OfferCard::Register(registry);
    SkinShop::Register(registry);
    SkinCard::Register(registry);
    SelectedSkinPanel::Register(registry);
    SkinDescriptionBox::Register(registry);
    SkinSash::Register(registry);
    // The skin menu and its two kinds of card find each other by type, the cards looking upwards
    // and the menu downwards, so the three belong together. UnitSkinDisplay, which both cards need
    // for their preview, is not registered by this function.
    SelectSkinMenu::Register(registry);
    SelectSkinCard::Register(registry);
    SelectUnitToSkinCard::Register(registry);
    SkinItemCard::Register(registry);
    ChestMenu::Register(registry);
    ChestItemCard::Register(registry);
    ChestInventoryCount::Register(registry);
    HideOrShowOpenChest::Register(registry);
    TournamentMenu::Register(registry);
    TournamentWaitTimer::Register(registry);
    TournamentGemSelector::Register(registry);
    TournamentWinInfo::Register(registry);
    TournamentWinLossScreen::Register(registry);
    AvatarSelectMenu::Register(registry);
    EndlessDeadsMenu::Register(registry);
    EndlessDeadsIntro::Register(registry);
    EndOfDeadsMenu::Register(registry);
    DeadsThemeForMainMenu::Register(registry);
    GameGuide::Register(registry);
    GameGuideFigure::Register(registry);
    Intro::Register(registry);
    // No included header carries this type's name, so its declaration arrives through one of the
    // others; check this line before dropping an include that seems unused.
    SkipIntroAtEnd::Register(registry);
    IntroCameraSwitcher::Register(registry);
    DebugController::Register(registry);
    HackGems::Register(registry);
    // A static call, so no screen has to exist yet.
    OpenLootBoxScreen::InstallPresentation(); // opened chests show on the chest-opening screen
}

} // namespace game
