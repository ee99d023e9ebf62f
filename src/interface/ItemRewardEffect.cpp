/*
 * Prepares one flying item icon and leaves the flight itself to RewardIcon, which gets the target,
 * pace and picture through the overridden methods. Init works in a fixed order: the picture comes
 * first because the rect transform is taken from it, and the landing point is settled before
 * Launch.
 */
#include "interface/ItemRewardEffect.h"

#include <string>

#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "menus/ItemShop.h"
#include "menus/Shop.h"

namespace game {

namespace {

/// The first image below the effect's root (the root's own does not count).
engine::Image* FirstChildImage(const engine::GameObject& root) {
    for (engine::GameObject* child : root.GetTransform().Children())
        if (engine::Image* image = child->GetComponentInChildren<engine::Image>(true)) return image;
    return nullptr;
}

// Lets the debug line below print "null" for a shop or item tab that does not exist.
std::string NameOf(const engine::Component* component) {
    return component ? component->Owner().Name() : std::string("null");
}

} // namespace

void ItemRewardEffect::Init(ShopData::Item item, float wait, bool isPurchase) {
    engine::Log::Debug("Init item");
    isForItemBuy = isPurchase;
    picture.Reset(FirstChildImage(Owner()));
    // A catalogue picture that is not in the content keeps the template's own icon.
    const ShopData::ItemData* data = ShopData::GetItemData(item);
    const engine::ResourceIndex* index = engine::ResourceIndex::Current();
    if (engine::Image* image = picture.Get(); image && data && !data->image.Empty() && index &&
                                              index->Contains(data->image.path)) {
        image->sprite = data->image;
        // The template's own vector shapes are removed, leaving the sprite as the icon's picture.
        image->shapes.clear();
    }

    // The tagged object is only the fallback target, stored first so that the shop card can
    // overwrite it. If neither is found, the point stays at its zero default.
    if (engine::GameObject* pad = engine::GameObject::FindWithTag(LANDING_PAD_TAG)) {
        itemsLandingPad = ScreenPointOf(*pad);
        engine::Log::Debug("Item landing pad: ", itemsLandingPad.x, ", ", itemsLandingPad.y);
    }
    engine::Log::Debug(NameOf(Shop::instance), " - ", NameOf(ItemShop::instance));
    if (ItemShop* tab = ItemShop::instance) {
        auto card = tab->itemToButtons.find(item);
        const engine::GameObject* cardObject = card != tab->itemToButtons.end() ? card->second.Get() : nullptr;
        // The card becomes the target only when the shop, its item tab and a living card for this
        // item all exist; otherwise the point found above is kept.
        if (Shop::instance && cardObject) itemsLandingPad = ScreenPointOf(*cardObject);
        else engine::Log::Debug(engine::EnumName(item), " False");
    }

    rectTransform.Reset(picture ? picture->Owner().GetComponent<engine::RectTransform>() : nullptr);
    // Two separate random draws: one gives the burst, the other shifts the starting point, so
    // icons launched together from one place neither start on the same spot nor all leave the same
    // way.
    const engine::Vec2 direction = RandomDirection() * BURST;
    const engine::Vec2 offset = RandomDirection() * SCATTER;
    Launch(ScreenPosition() + engine::Vec3(offset), direction, wait);
}

engine::Image* ItemRewardEffect::Picture() const { return picture.Get(); }

void ItemRewardEffect::Register(engine::TypeRegistry& registry) { registry.Add<ItemRewardEffect>("ItemRewardEffect"); }

} // namespace game
