#pragma once
// One skin on the two-step menu's skin step: the unit wearing it, its title and
// description as stored, and one action: wear it (owned) or buy it (then worn), none
// for the skin worn. The card itself is a button doing the same. Its parts are
// found by name under it when the scene leaves them unset, so a copy finds its own:
// "Preview" (a UnitSkinDisplay), "Title", "Description", "SelectButton",
// "BuyButton" and "BuyButton/Price", the preview's "Figure" and "Picture", and a
// SkinItemCard (the skin's piece and the worn mark) when the card has one.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/Skin.h"

namespace engine { class Button; class Text; class TypeRegistry; }

namespace game {

class SelectSkinMenu;
class SkinItemCard;
class UnitSkinDisplay;

class SelectSkinCard : public engine::Component {
public:
    engine::ObjectRef<UnitSkinDisplay> preview;
    engine::ObjectRef<engine::Button> selectButton;
    engine::ObjectRef<engine::Button> buySkinButton;
    engine::ObjectRef<engine::Text> buySkinPrice;
    engine::ObjectRef<engine::Text> title;
    engine::ObjectRef<engine::Text> description;
    /// The menu; the nearest one above the card when unset.
    engine::ObjectRef<SelectSkinMenu> selectSkinMenu;
    engine::ObjectRef<SkinItemCard> itemCard;
    Skin::SkinableUnit unit = Skin::SkinableUnit::MINER;
    /// Catalogue skins live for the process; null before Setup.
    const Skin* skin = nullptr;

    void OnCreate() override;

    void Setup(Skin::SkinableUnit unit, const Skin& skin);
    /// Wears the skin when owned, else buys it.
    void TapSkinButton();
    void BuySkin();
    void SelectSkin();

    static void Register(engine::TypeRegistry& registry);

private:
    void BindParts();
    void Reopen();
};

} // namespace game
