/*
 * Deals the offers once, in Start, while the panel is hidden; Open then only shows it and Close
 * destroys the wall's object.
 */
#include "menus/OfferWall.h"

#include <algorithm>

#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "menus/OfferCard.h"
#include "progress/ShopData.h"

namespace game {

void OfferWall::Start() {
    if (engine::GameObject* panel = offerPanel.Get()) panel->SetActive(false);
    // Caps the deal at three cards and keeps it within a shorter list; unset entries are skipped.
    const int cards = std::min<int>(CARDS, static_cast<int>(offerCards.size()));
    for (int i = 0; i < cards; ++i)
        if (OfferCard* card = offerCards[i].Get())
            if (const ShopData::Offer* offer = ShopData::GetOffer(ShopData::OfferType::ITEMS)) card->SetOffer(*offer);
    if (cards <= 0) return;
    // Must follow the item deal, since SetOffer replaces the whole offer and the loop would
    // otherwise overwrite the gems. With three cards the index is 0, 1 or 2.
    if (OfferCard* card = offerCards[engine::Random::Range(0, cards)].Get())
        if (const ShopData::Offer* offer = ShopData::GetOffer(ShopData::OfferType::GEMS)) card->SetOffer(*offer);
}

void OfferWall::Open() {
    if (engine::GameObject* panel = offerPanel.Get()) panel->SetActive(true);
}

void OfferWall::Close() { engine::GameObject::Destroy(&Owner()); }

void OfferWall::Register(engine::TypeRegistry& registry) {
    registry.Add<OfferWall>("OfferWall")
        .Field("offerCards", &OfferWall::offerCards, "the three offer cards")
        .Field("offerPanel", &OfferWall::offerPanel, "the cards' panel")
        .Method("Open", &OfferWall::Open)
        .Method("Close", &OfferWall::Close);
}

} // namespace game
