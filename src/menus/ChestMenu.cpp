/*
 * Redraws the chest tab from the stored counts every frame and passes its two buttons on to
 * LootBoxData. The component keeps no count of its own, so the buttons need not refresh anything:
 * the next frame reads the new numbers. OwnedChests and PlaySound are static because the count
 * widget and the prize cards use them without a reference to a menu.
 */
#include "menus/ChestMenu.h"

#include <string>

#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progress/LootBoxData.h"
#include "progress/ShopData.h"
#include "progress/WidgetParts.h"

namespace game {

namespace {
constexpr int32_t SOUND_PRIORITY = 128;
} // namespace

int32_t ChestMenu::OwnedChests() {
    // Loading here means a caller such as ChestInventoryCount does not depend on another screen
    // having loaded the data.
    ShopData::Load();
    return ShopData::GetNumberOfItemInInventory(ShopData::Item::BASIC_LOOT_BOX);
}

void ChestMenu::PlaySound(std::string_view sound) {
    SoundManager::PlayRandomSound(sound, {0, 0, 0}, 1.0f, false, SOUND_PRIORITY, SoundManager::MIXER_GROUP::DEFAULT);
}

void ChestMenu::OpenLootBox() { LootBoxData::OpenLootBox(); }

void ChestMenu::CollectStarChests() { LootBoxData::CollectStarChests(); }

void ChestMenu::OnCreate() {
    const engine::GameObject& self = Owner();
    BindPart(lootBoxCount, self, "Owned/Count/Number");
    BindPart(collectStarChestsPanel, self, "Owned/CollectStarChests");
    BindPart(numberOfStars, self, "Owned/CollectStarChests/Number");
    BindPart(openNextLootBox, self, "Owned/OpenButton");
    BindPart(buyChestsPanel, self, "Owned/BuyChests");
}

// The two panels follow separate counts and can show together: with no chest owned and 3 star
// chests waiting, the open button is disabled, the buy panel shows and the collect panel reads "3
// x".
void ChestMenu::FrameStep() {
    const int32_t owned = OwnedChests();
    const int32_t toCollect = LootBoxData::GetNumberOfStarChestsToCollect();
    ShowText(lootBoxCount.Get(), std::to_string(owned));
    ShowPart(collectStarChestsPanel, toCollect > 0);
    ShowText(numberOfStars.Get(), std::to_string(toCollect) + " x");
    if (engine::Button* button = openNextLootBox.Get()) button->interactable = owned > 0;
    ShowPart(buyChestsPanel, owned == 0);
}

void ChestMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<ChestMenu>("ChestMenu")
        .Field("lootBoxCount", &ChestMenu::lootBoxCount, "owned chests")
        .Field("collectStarChestsPanel", &ChestMenu::collectStarChestsPanel, "shown while star chests wait")
        .Field("numberOfStars", &ChestMenu::numberOfStars, "\"N x\" star chests waiting")
        .Field("openNextLootBox", &ChestMenu::openNextLootBox, "usable with a chest owned")
        .Field("buyChestsPanel", &ChestMenu::buyChestsPanel, "shown with no chest owned")
        .Method("OpenLootBox", &ChestMenu::OpenLootBox)
        .Method("CollectStarChests", &ChestMenu::CollectStarChests);
}

} // namespace game
