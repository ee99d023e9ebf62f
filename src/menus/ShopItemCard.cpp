/*
 * Keeps a shop card in step with ShopData by polling: FrameStep compares the owned count with the
 * one last shown, so a change made elsewhere needs no call to the card. SetItem picks the item and
 * sets that baseline.
 */
#include "menus/ShopItemCard.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
// Compares first, so the calls made each frame leave an unchanged text alone.
void Show(engine::Text* text, const std::string& value) {
    if (text && text->text != value) text->SetText(value);
}
} // namespace

void ShopItemCard::SetItem(ShopData::Item value) {
    item = value;
    const ShopData::ItemData* data = ShopData::GetItemData(item);
    if (engine::Image* image = itemImage.Get(); image && data) {
        image->sprite = data->image;
        image->preserveAspect = true;
    }
    // Takes the new item's count as the baseline; otherwise the next frame would see a difference
    // and play the purchase animation for a mere change of item.
    RefreshCount();
}

void ShopItemCard::RefreshCount() {
    numItems = ShopData::GetNumberOfItemInInventory(item);
    Show(numberInInventory.Get(), std::to_string(numItems));
}

void ShopItemCard::SetSelected(bool value) {
    if (engine::GameObject* selected = selectedImage.Get()) selected->SetActive(value);
}

void ShopItemCard::FrameStep() {
    if (const ShopData::ItemData* data = ShopData::GetItemData(item)) {
        Show(gems.Get(), std::to_string(data->cost));
        Show(title.Get(), data->title);
    }
    // Reacts to a difference in either direction. Going from 3 to 4 stores 4 and triggers once,
    // since the next frame compares 4 with 4.
    if (ShopData::GetNumberOfItemInInventory(item) != numItems) {
        RefreshCount();
        if (engine::Animator* animator = boughtItemAnimator.Get()) animator->SetTrigger("BoughtItem");
    }
}

void ShopItemCard::Register(engine::TypeRegistry& registry) {
    registry.Add<ShopItemCard>("ShopItemCard")
        .Field("title", &ShopItemCard::title, "the item's title, as stored")
        .Field("gems", &ShopItemCard::gems, "the cost")
        .Field("numberInInventory", &ShopItemCard::numberInInventory, "how many are owned")
        .Field("itemImage", &ShopItemCard::itemImage, "the item's picture")
        .Field("selectedImage", &ShopItemCard::selectedImage, "shown while the card is selected")
        .Field("boughtItemAnimator", &ShopItemCard::boughtItemAnimator, "plays \"BoughtItem\" when the count changes")
        .Field("item", &ShopItemCard::item, "the item shown");
}

} // namespace game
