/*
 * Fills a card for one skin of a unit. BindParts looks up the card's child objects by path, and
 * Init uses them to show the icon, the price and the mark of the skin worn. Init reads ownership
 * and the current skin once, so it has to be called again after either changes.
 */
#include "menus/SkinItemCard.h"

#include <string>
#include <utility>

#include "engine/anim/SkeletonGraphic.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "menus/SkinCard.h"
#include "menus/SkinShop.h"
#include "progress/SkinData.h"
#include "progress/WidgetParts.h"

namespace game {

void SkinItemCard::OnCreate() { BindParts(); }

void SkinItemCard::BindParts() {
    const engine::GameObject& card = Owner();
    BindPart(item, card, "Frame/Icon");
    BindPart(cost, card, "PriceArea/Cost");
    BindPart(skeleton, card, "Figure");
    // A reference that is already set is kept, and a child that isn't found leaves its reference
    // unset; later uses check for that.
    for (auto [ref, path] : {std::pair{&priceArea, "PriceArea"}, {&selected, "Selected"}, {&equipped, "Equipped"}})
        if (!*ref)
            if (engine::GameObject* part = card.FindChild(path)) ref->target = part;
}

void SkinItemCard::Init(UnitType kind, const Skin& shown) {
    // Binding again here lets Init work on a card whose OnCreate has not run yet.
    BindParts();
    unitType = kind;
    skin = &shown;
    if (engine::SkeletonGraphic* figure = skeleton.Get()) figure->Owner().SetActive(false);
    if (engine::Image* icon = item.Get()) {
        const auto sprite = SkinShop::GetSpriteForSkin(kind, shown);
        icon->Owner().SetActive(sprite != nullptr);
        if (sprite) {
            // ShowIcon copies the shapes into the image, so the sprite need not outlive this
            // block.
            SkinCard::ShowIcon(*icon, sprite.get());
            if (engine::GameObject* frame = icon->Owner().Parent()) {
                // The frame's own mask and picture are switched off when there is an icon to show;
                // without a sprite the frame stays as it was.
                if (auto* mask = frame->GetComponent<engine::Mask>()) mask->SetEnabled(false);
                if (auto* image = frame->GetComponent<engine::Image>()) image->SetEnabled(false);
            }
        }
    }
    if (engine::Text* text = cost.Get()) text->SetText(std::to_string(shown.cost));
    // Compares addresses, so the skin passed in must be the catalogue's own object.
    const bool worn = &SkinData::GetCurrentSkin(shown.unit) == &shown;
    if (engine::GameObject* mark = equipped.Get()) mark->SetActive(worn);
    // The worn skin needs no price. Returning here also leaves the button's interactable state as
    // it was.
    if (worn) {
        if (engine::GameObject* price = priceArea.Get()) price->SetActive(false);
        return;
    }
    if (auto* button = Owner().GetComponent<engine::Button>()) button->interactable = true;
    // Reached for skins not worn: an owned one hides its price, an unowned one shows it.
    if (engine::GameObject* price = priceArea.Get()) price->SetActive(!SkinData::IsPurchased(shown));
}

void SkinItemCard::SetSelected(bool value) {
    if (engine::GameObject* mark = selected.Get()) mark->SetActive(value);
}

void SkinItemCard::Register(engine::TypeRegistry& registry) {
    registry.Add<SkinItemCard>("SkinItemCard")
        .Field("unitType", &SkinItemCard::unitType, "the kind shown; set by Init")
        .Field("priceArea", &SkinItemCard::priceArea, "the price, shown while not owned")
        .Field("cost", &SkinItemCard::cost, "the price's text")
        .Field("selected", &SkinItemCard::selected, "shown while the card is selected")
        .Field("equipped", &SkinItemCard::equipped, "shown on the skin worn")
        .Field("item", &SkinItemCard::item, "the skin's icon")
        .Field("skeleton", &SkinItemCard::skeleton, "a figure the card hides");
}

} // namespace game
