#pragma once
// The skins tab's panel for the skin last tapped: its title and description (one
// SkinDescriptionBox a line), the item skeleton showing only this skin's pieces, and
// one action: buy (gems, then worn at once) or equip, or neither for the skin worn.
// Over a match an owned skin shows the notice that skins change between matches in
// place of equip; buying there still equips the bought skin.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/Skin.h"

namespace engine { class Button; class SkeletonGraphic; class Text; class TypeRegistry; }

namespace game {

class SkinShop;

class SelectedSkinPanel : public engine::Component {
public:
    /// The scene in which the shop stands over a match.
    static constexpr const char* MATCH_SCENE = "Game";

    engine::ObjectRef<engine::Text> title;
    engine::ObjectRef<engine::GameObject> descriptionTransform;
    engine::ObjectRef<engine::SkeletonGraphic> displayItemSkeleton;
    engine::ObjectRef<engine::Button> equipButton;
    engine::ObjectRef<engine::Button> buyButton;
    engine::ObjectRef<engine::GameObject> costDisplay;
    engine::ObjectRef<engine::Text> cost;
    engine::ObjectRef<SkinShop> skinShop;
    engine::ObjectRef<engine::GameObject> noEquipDuringActiveGame;
    /// Catalogue skins live for the process; null before the first selection.
    const Skin* selectedSkin = nullptr;
    Skin::SkinableUnit selectedUnit = Skin::SkinableUnit::MINER;

    /// Fills the panel for `skin`. The built-in "Default" skin (a kind without skins)
    /// shows an empty panel without actions.
    void SelectSkin(const Skin& skin);

    static void Register(engine::TypeRegistry& registry);

private:
    void ShowDescription(const std::string& text);
    void ShowItems(const Skin& skin);
    void Buy(const Skin& skin);
    void Equip(const Skin& skin);
    void Reopen(const Skin& skin);
};

} // namespace game
