/*
 * Fills the shop's cards from ShopData and keeps the detail panel in step with one selected item.
 * SetUpCards binds cards to items and their buttons to SelectItem, then selects the starting item;
 * SelectItem records selectedItem, which BuyItem later buys. Items are passed as enum names, so
 * card buttons and calls by registered method name share one path.
 */
#include "menus/ItemShop.h"

#include <string_view>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/text/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/OpenLootBoxScreen.h"
#include "menus/ShopItemCard.h"

namespace game {

namespace {
// Has to equal the enum name of ShopData::Item::BASIC_LOOT_BOX, because SelectItem compares it
// with names made by EnumName.
constexpr std::string_view CHEST_NAME = "BASIC_LOOT_BOX";

/// The key's translation, or the stored text itself when it has none.
std::string TranslatedOrStored(const std::string& key) {
    engine::Localization* localization = engine::Localization::Current();
    return localization ? localization->TranslateOr(key, key) : key;
}

void Show(engine::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}
} // namespace

void ItemShop::OnCreate() {
    SetUpCards();
    instance = this;
}

void ItemShop::SetUpCards() {
    if (engine::GameObject* panel = itemCardsPanel.Get()) panel->SetActive(true);
    std::vector<ShopItemCard*> cards = Owner().GetComponentsInChildren<ShopItemCard>(true);
    size_t next = 0;
    for (ShopData::Item item : ShopData::shopOrder) {
        const ShopData::ItemData* data = ShopData::GetItemData(item);
        // An item skipped here takes no card: next moves on only for powers, so the cards fill
        // without gaps.
        if (!data || !data->isInGameSpell) continue;
        // With three cards and five powers, the first three get cards, the fourth logs one warning
        // and the loop ends; the chest and the selection below are still handled.
        if (next >= cards.size()) {
            engine::Log::Warning("ItemShop: no card left for ", engine::EnumName(item));
            break;
        }
        ShopItemCard* card = cards[next++];
        card->SetItem(item);
        itemToButtons[item] = &card->Owner();
        if (auto* button = card->Owner().GetComponent<engine::Button>()) {
            // Earlier listeners go first, so a press does not also select another item.
            button->onClick.RemoveAllListeners();
            const std::string name(engine::EnumName(item));
            // The name is captured by value, since the loop's variables are gone when the button
            // is pressed.
            button->onClick.AddListener(this, [this, name] { SelectItem(name); });
        }
    }
    if (ShopItemCard* chest = chestItemButton.Get()) {
        chest->SetItem(ShopData::Item::BASIC_LOOT_BOX);
        itemToButtons[ShopData::Item::BASIC_LOOT_BOX] = &chest->Owner();
    }
    // Comes after the cards have their items, because SelectItem finds the card to mark by its
    // item.
    SelectItem(std::string(engine::EnumName(selectedItem)));
}

void ItemShop::OnDestroy() {
    // Another tab may have become the live one since; then its pointer must stay.
    if (instance == this) instance = nullptr;
}

void ItemShop::SelectItem(const std::string& itemName) {
    // The chest leaves selectedItem and the panel untouched, so BuyItem still buys the item chosen
    // before.
    if (itemName == CHEST_NAME) {
        OpenLootBox();
        return;
    }
    if (engine::GameObject* buy = selectedBuyButton.Get()) buy->SetActive(true);
    if (ShopData::data) {
        for (const ShopData::ItemData& entry : ShopData::data->items) {
            engine::Log::Debug("ItemShop: ", engine::EnumName(entry.item), " ", itemName);
            if (engine::EnumName(entry.item) != itemName) continue;
            selectedItem = entry.item;
            Show(selectedTitleText.Get(), TranslatedOrStored(entry.title));
            Show(selectedDescriptionText.Get(), TranslatedOrStored(entry.description));
            Show(selectedGemCostText.Get(), std::to_string(entry.cost));
            if (engine::Image* image = selectedItemImage.Get()) {
                image->sprite = entry.image;
                image->preserveAspect = true;
            }
            break;
        }
    }
    for (ShopItemCard* card : Owner().GetComponentsInChildren<ShopItemCard>())
        card->SetSelected(engine::EnumName(card->item) == itemName);
}

// Buys whatever SelectItem last recorded; before any press that is the item selected during setup.
void ItemShop::BuyItem() { ShopData::BuyItem(selectedItem, false); }

void ItemShop::OpenLootBox() { OpenLootBoxScreen::Show(true); }

void ItemShop::Register(engine::TypeRegistry& registry) {
    registry.Add<ItemShop>("ItemShop")
        .Field("selectedItem", &ItemShop::selectedItem, "the item selected at start")
        .Field("selectedTitleText", &ItemShop::selectedTitleText, "the selected item's title")
        .Field("selectedDescriptionText", &ItemShop::selectedDescriptionText, "the selected item's description")
        .Field("selectedGemCostText", &ItemShop::selectedGemCostText, "the selected item's cost")
        .Field("selectedBuyButton", &ItemShop::selectedBuyButton, "buys the selected item")
        .Field("selectedItemImage", &ItemShop::selectedItemImage, "the selected item's picture")
        .Field("itemCardsPanel", &ItemShop::itemCardsPanel, "the panel that holds the cards")
        .Field("chestItemButton", &ItemShop::chestItemButton, "the card that stands for the chest")
        .Method("SelectItem", &ItemShop::SelectItem)
        .Method("BuyItem", &ItemShop::BuyItem)
        .Method("OpenLootBox", &ItemShop::OpenLootBox);
}

} // namespace game
