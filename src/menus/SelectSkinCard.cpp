/*
 * Fills one skin card and carries out its action. Setup binds the parts, shows the skin and wires
 * the buttons; a tap then buys or wears the skin through SkinData and asks the menu to show the
 * unit's skins again. That call runs Setup on the cards anew, so the buttons are refreshed from
 * SkinData and not patched by the tap handlers.
 */
#include "menus/SelectSkinCard.h"

#include <string>

#include "core/AssetCache.h"
#include "core/Unit.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/UnitSkinDisplay.h"
#include "menus/SelectSkinMenu.h"
#include "menus/SkinItemCard.h"
#include "progress/SkinData.h"
#include "progress/WidgetParts.h"

namespace game {

namespace {

// Switches the button's whole object on or off, which is different from the interactable flag used
// for the card's own button.
void Show(engine::Button* button, bool shown) {
    if (button) button->Owner().SetActive(shown);
}

// Reads the initial skin from the unit's prefab, inactive children included; a missing prefab or
// figure gives an empty name. Only the debug line in Setup uses it.
std::string BaseSkinName(Skin::SkinableUnit unit) {
    Unit* prefab = AssetCache::GetUnitPrefab(UnitSkinDisplay::PreviewKind(unit));
    const auto* figure = prefab ? prefab->Owner().GetComponentInChildren<engine::SkeletonAnimation>(true) : nullptr;
    return figure ? figure->initialSkin : std::string();
}

} // namespace

void SelectSkinCard::OnCreate() { BindParts(); }

// Looks up just the references that are still unset, so it can run repeatedly and keeps what the
// scene assigned. The preview comes first because the figure and picture are searched under it,
// not under the card.
void SelectSkinCard::BindParts() {
    const engine::GameObject& card = Owner();
    if (!preview) preview.target = card.GetComponentInChildren<UnitSkinDisplay>(true);
    if (UnitSkinDisplay* display = preview.Get()) {
        BindPart(display->skeleton, display->Owner(), "Figure");
        BindPart(display->statuePicture, display->Owner(), "Picture");
    }
    BindPart(title, card, "Title");
    BindPart(description, card, "Description");
    BindPart(selectButton, card, "SelectButton");
    BindPart(buySkinButton, card, "BuyButton");
    BindPart(buySkinPrice, card, "BuyButton/Price");
    if (!selectSkinMenu) selectSkinMenu.target = card.GetComponentInParent<SelectSkinMenu>();
    if (!itemCard) itemCard.target = card.GetComponentInChildren<SkinItemCard>(true);
}

void SelectSkinCard::Setup(Skin::SkinableUnit shownUnit, const Skin& shownSkin) {
    // Repeated here so that Setup does not depend on OnCreate having run.
    BindParts();
    unit = shownUnit;
    // Only the address is kept, so the skin must outlive the card's use of it.
    skin = &shownSkin;
    engine::Log::Debug("Set the skin as: ", BaseSkinName(unit));
    if (UnitSkinDisplay* display = preview.Get()) display->Init(shownSkin);
    if (SkinItemCard* piece = itemCard.Get()) piece->Init(UnitSkinDisplay::PreviewKind(unit), shownSkin);
    if (engine::Text* text = title.Get()) text->SetText(shownSkin.title);
    if (engine::Text* text = description.Get()) text->SetText(shownSkin.description);
    if (engine::Text* text = buySkinPrice.Get()) text->SetText(std::to_string(shownSkin.cost));

    engine::Button* own = Owner().GetComponent<engine::Button>();
    engine::Button* select = selectButton.Get();
    engine::Button* buy = buySkinButton.Get();
    // Cards are set up again after each action. Without this clearing, a second Setup would leave
    // two listeners, and one tap would act twice. Listeners added elsewhere are dropped too.
    for (engine::Button* button : {own, select, buy})
        if (button) button->onClick.RemoveAllListeners();
    if (own) own->onClick.AddListener(this, [this] { TapSkinButton(); });
    if (select) select->onClick.AddListener(this, [this] { SelectSkin(); });
    if (buy) buy->onClick.AddListener(this, [this] { BuySkin(); });

    // Compares addresses, not names: it holds only when the caller passes the same Skin object
    // that SkinData returns, and an equal copy would count as not worn.
    const bool worn = &SkinData::GetCurrentSkin(unit) == &shownSkin;
    const bool owned = SkinData::IsPurchased(shownSkin);
    // A worn skin disables the card and hides both buttons. One owned but not worn shows select,
    // and one not owned shows buy, so the two are never shown together.
    if (own) own->interactable = !worn;
    Show(select, !worn && owned);
    Show(buy, !worn && !owned);
}

void SelectSkinCard::TapSkinButton() {
    if (!skin) return;
    if (SkinData::IsPurchased(*skin)) SelectSkin();
    else BuySkin();
}

void SelectSkinCard::BuySkin() {
    if (!skin) return;
    // The new skin is worn only if the purchase succeeded; the cards are refreshed in either case.
    if (SkinData::Purchase(*skin, false)) SkinData::SetSkin(skin->unit, skin->name, true);
    Reopen();
}

void SelectSkinCard::SelectSkin() {
    if (!skin) return;
    SkinData::SetSkin(skin->unit, skin->name, true);
    Reopen();
}

// Uses the card's unit, while the actions use the skin's own unit. Without a menu the change is
// kept but this card is not redrawn.
void SelectSkinCard::Reopen() {
    if (SelectSkinMenu* menu = selectSkinMenu.Get()) menu->ShowSkinSelection(unit);
}

void SelectSkinCard::Register(engine::TypeRegistry& registry) {
    registry.Add<SelectSkinCard>("SelectSkinCard")
        .Field("preview", &SelectSkinCard::preview, "the unit wearing the skin; \"Preview\" when unset")
        .Field("selectButton", &SelectSkinCard::selectButton, "wears an owned skin; \"SelectButton\" when unset")
        .Field("buySkinButton", &SelectSkinCard::buySkinButton, "buys the skin; \"BuyButton\" when unset")
        .Field("buySkinPrice", &SelectSkinCard::buySkinPrice, "the price; \"BuyButton/Price\" when unset")
        .Field("title", &SelectSkinCard::title, "the skin's title; \"Title\" when unset")
        .Field("description", &SelectSkinCard::description, "the skin's description; \"Description\" when unset")
        .Field("selectSkinMenu", &SelectSkinCard::selectSkinMenu, "the menu; the nearest above when unset")
        .Field("itemCard", &SelectSkinCard::itemCard, "the skin's piece and worn mark; the first under the card when unset")
        .Field("unit", &SelectSkinCard::unit, "the unit shown; set by Setup")
        .Method("TapSkinButton", &SelectSkinCard::TapSkinButton)
        .Method("BuySkin", &SelectSkinCard::BuySkin)
        .Method("SelectSkin", &SelectSkinCard::SelectSkin);
}

} // namespace game
