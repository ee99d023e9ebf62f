#pragma once
// One card of the shop's item tab: the item's picture, its title as stored, its cost
// and how many are owned. When the owned count changes (a purchase, an item that
// flew in) it shows the new count and plays its "BoughtItem" animation.
#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/ShopData.h"

namespace engine { class Animator; class GameObject; class Image; class Text; class TypeRegistry; }

namespace game {

class ShopItemCard : public engine::Component {
public:
    engine::ObjectRef<engine::Text> title;
    engine::ObjectRef<engine::Text> gems;
    engine::ObjectRef<engine::Text> numberInInventory;
    engine::ObjectRef<engine::Image> itemImage;
    engine::ObjectRef<engine::GameObject> selectedImage;
    engine::ObjectRef<engine::Animator> boughtItemAnimator;
    ShopData::Item item = ShopData::Item::VEVOZAVA_RAIN;
    /// The owned count last shown.
    int32_t numItems = 0;

    /// Shows this item's picture and count from now on.
    void SetItem(ShopData::Item value);
    void SetSelected(bool value);
    /// Shows the cost and the title; refreshes the count when it changed.
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);

private:
    void RefreshCount();
};

} // namespace game
