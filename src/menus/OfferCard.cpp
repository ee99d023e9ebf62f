/*
 * Holds one dealt offer and carries it from the hidden side to the granted reward. SetOffer must
 * come first: until then Reveal and WatchAd do nothing. WatchAd hands a copy of the offer to the
 * video's callback, which ends in the static Grant.
 */
#include "menus/OfferCard.h"

#include <string>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/AdsManager.h"

namespace game {

void OfferCard::Start() {
    if (engine::GameObject* before = preReveal.Get()) before->SetActive(true);
    if (engine::GameObject* after = postReveal.Get()) after->SetActive(false);
}

void OfferCard::SetOffer(const ShopData::Offer& value) {
    // Copies field by field because the argument may be a plain Offer. The item is read only for
    // ITEMS, so an offer of that type must really be an ItemOffer; the cast does not check it.
    ShopData::ItemOffer copy;
    copy.type = value.type;
    copy.num = value.num;
    copy.chanceMultiplier = value.chanceMultiplier;
    if (value.type == ShopData::OfferType::ITEMS) copy.item = static_cast<const ShopData::ItemOffer&>(value).item;
    offer = copy;
}

void OfferCard::Reveal() {
    if (!offer) return;
    if (engine::Text* text = description.Get()) text->SetText(std::to_string(offer->num) + "x");
    // A gem offer, or an item without data, leaves the picture as it was authored.
    if (engine::Image* image = itemPreview.Get(); image && offer->type == ShopData::OfferType::ITEMS)
        if (const ShopData::ItemData* data = ShopData::GetItemData(offer->item)) image->sprite = data->image;
    if (engine::GameObject* before = preReveal.Get()) before->SetActive(false);
    if (engine::GameObject* after = postReveal.Get()) after->SetActive(true);
}

void OfferCard::WatchAd() {
    if (!offer || !AdsManager::adcontrol || !AdsManager::adcontrol->IsLoadedVideo()) return;
    const ShopData::ItemOffer reward = *offer;
    engine::Handle<engine::GameObject> wall(offerWall.Get());
    // The callback captures the reward and a handle but not the card itself, so it needs nothing
    // from a card that may be destroyed meanwhile.
    AdsManager::adcontrol->ShowRewardedAd([reward, wall] { Grant(reward, wall.Get()); });
}

// Items are given one at a time, so an offer of 3 makes three calls of one item each, while gems
// go in a single sum.
void OfferCard::Grant(const ShopData::ItemOffer& reward, engine::GameObject* wall) {
    engine::Log::Debug("Ad finished so give them what we promissed");
    if (reward.type == ShopData::OfferType::GEMS) ShopData::GiveGems(reward.num, "", true, "Gems");
    else
        for (int i = 0; i < reward.num; ++i) ShopData::GiveItem(reward.item, 1, true);
    if (wall) engine::GameObject::Destroy(wall);
}

void OfferCard::Register(engine::TypeRegistry& registry) {
    registry.Add<OfferCard>("OfferCard")
        .Field("preReveal", &OfferCard::preReveal, "the card's face-down side")
        .Field("postReveal", &OfferCard::postReveal, "the card's revealed side")
        .Field("itemPreview", &OfferCard::itemPreview, "the offered item's picture")
        .Field("description", &OfferCard::description, "how many are offered")
        .Field("offerWall", &OfferCard::offerWall, "the wall removed once the reward is given")
        .Method("Reveal", &OfferCard::Reveal)
        .Method("WatchAd", &OfferCard::WatchAd);
}

} // namespace game
