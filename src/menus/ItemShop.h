#pragma once
// The shop's item tab: one card per power a match can use, in the shop's order, and
// a panel for the selected item with its title, description, cost and buy button.
// The chest card opens the chest-opening screen instead of being selected. The
// flying item icon lands on the card of its item (itemToButtons).
// Limits: cards beyond the last power stay as the screen has them.
#include <map>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "progress/ShopData.h"

namespace engine { class GameObject; class Image; class Text; class TypeRegistry; }

namespace game {

class ShopItemCard;

class ItemShop : public engine::Component {
public:
    /// The live item tab, or null.
    static inline ItemShop* instance = nullptr;
    /// Each item's card object on the tab.
    std::map<ShopData::Item, engine::Handle<engine::GameObject>> itemToButtons;

    ShopData::Item selectedItem = ShopData::Item::MINER_GOLD_RUSH;
    engine::ObjectRef<engine::Text> selectedTitleText;
    engine::ObjectRef<engine::Text> selectedDescriptionText;
    engine::ObjectRef<engine::Text> selectedGemCostText;
    engine::ObjectRef<engine::GameObject> selectedBuyButton;
    /// The selected item's picture, large.
    engine::ObjectRef<engine::Image> selectedItemImage;
    engine::ObjectRef<engine::GameObject> itemCardsPanel;
    /// The card that stands for the chest.
    engine::ObjectRef<ShopItemCard> chestItemButton;

    /// Sets up the cards, then becomes the live tab.
    void OnCreate() override;
    void OnDestroy() override;

    /// Selects the item of that name; "BASIC_LOOT_BOX" shows the chest-opening screen.
    void SelectItem(const std::string& itemName);
    /// Buys one of the selected item with gems; nothing when they are short.
    void BuyItem();
    void OpenLootBox();

    static void Register(engine::TypeRegistry& registry);
    static void ResetProcessState() { instance = nullptr; }

private:
    void SetUpCards();
};

} // namespace game
