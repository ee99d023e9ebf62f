#pragma once
// The two-step skin menu: first a card per skinnable unit (the five kinds of the
// build bar, the castle archer, the giant and the statue), each wearing its skin;
// a tap shows that unit's skins as cards to buy or wear. It starts at the unit step
// each time it is shown. The skin step grows its list by copying its first card
// when a unit has more skins than cards.
// Limits: copies are made from the active scene's file, so the menu must be part of
// a scene (not of a template made at run time) for its list to grow.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/Skin.h"

namespace engine { class TypeRegistry; }

namespace game {

class SelectSkinMenu : public engine::Component {
public:
    /// What shows the menu (a shade over the screen and the panel); hidden while closed.
    engine::ObjectRef<engine::GameObject> shade;
    engine::ObjectRef<engine::GameObject> selectUnit;
    engine::ObjectRef<engine::GameObject> selectSkin;
    /// The unit whose skins the skin step shows.
    Skin::SkinableUnit shownUnit = Skin::SkinableUnit::MINER;

    void Start() override;
    void OnEnable() override;

    void ShowSkinSelection(Skin::SkinableUnit unit);
    void BackToUnitSelectMenu();
    /// The back action: from the skin step to the unit step, from there out of the menu.
    void Back();
    /// Shows the menu at its unit step.
    void Open();
    /// Hides the menu.
    void Close();

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
