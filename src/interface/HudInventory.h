#pragma once
// The spell bar of the match display (HudInventory::instance while a match runs):
// one card per power the player owns (or that the catalogue shows even when none is
// owned), in the order of the items, followed by the shop button. A tap on a card
// casts its power for the user's side, taking one from the inventory.
#include <map>

#include "engine/object/Component.h"
#include "engine/object/Event.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "progress/ShopData.h"

namespace engine { class Animator; class GameObject; class Toggle; class TypeRegistry; }

namespace game {

class HudInventory : public engine::Component {
public:
    engine::ObjectRef<engine::Toggle> toggle;     ///< opens and closes the bar
    engine::ObjectRef<engine::Animator> animator; ///< bool "IsVisible"
    /// The card template (an InventoryCard with a Button, an "Icon" image whose
    /// children are vector icons named after the items, and a count text first).
    engine::ResourceRef inventoryPrefab;
    /// The row the cards go into; its last child (the shop button) stays last.
    engine::ObjectRef<engine::GameObject> cardRow;
    engine::ObjectRef<engine::Animator> shopButtonAnimator; ///< trigger "Blink"
    std::map<ShopData::Item, engine::Handle<engine::GameObject>> itemToButtons;

    static inline HudInventory* instance = nullptr;
    /// Raised inside the commit that takes a cast power out of the inventory, so what
    /// a listener keeps about that item reaches the disk with it or not at all.
    static inline engine::Event<ShopData::Item> itemConsumed;

    /// Makes one card per item, then shows those that apply.
    void Start() override;
    void OnDestroy() override;

    /// The animator follows the toggle.
    void OnToggle();
    void ShowInventory();
    void HideInventory();
    /// Shows a card exactly for an in-game power that is owned or shown even when
    /// none is owned, with the owned count.
    void UpdateInventory();
    /// Casts the item's power for the user's side. Silently nothing after the
    /// match has a winner or while the card's last power still cools down; "Error"
    /// when the power may not be cast now; the shop button blinks with "Error" when
    /// none is owned; a power without a template is logged. Only a cast takes one
    /// from the inventory (saved at once) and plays "SpellActivate".
    void UseItem(ShopData::Item item);

    static void Register(engine::TypeRegistry& registry);

private:
    void MakeCard(ShopData::Item item);
};

} // namespace game
