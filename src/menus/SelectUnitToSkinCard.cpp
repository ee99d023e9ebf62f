/*
 * Keeps a unit's preview dressed in its current skin and opens that unit's skins on a tap. Start
 * binds the parts and dresses the preview at once, then FrameStep compares the worn skin with the
 * last one shown.
 */
#include "menus/SelectUnitToSkinCard.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "interface/UnitSkinDisplay.h"
#include "menus/SelectSkinMenu.h"
#include "progress/SkinData.h"

namespace game {

void SelectUnitToSkinCard::Start() {
    if (!preview) preview.target = Owner().GetComponentInChildren<UnitSkinDisplay>(true);
    if (!selectSkinMenu) selectSkinMenu.target = Owner().GetComponentInParent<SelectSkinMenu>();
    if (auto* button = Owner().GetComponent<engine::Button>()) {
        // Clears listeners first, so the tap has just this one action.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, [this] {
            if (SelectSkinMenu* menu = selectSkinMenu.Get()) menu->ShowSkinSelection(unit);
        });
    }
    // Forgetting the last skin makes the FrameStep call below dress the preview without waiting a
    // frame.
    dressed = nullptr;
    FrameStep();
}

void SelectUnitToSkinCard::FrameStep() {
    UnitSkinDisplay* display = preview.Get();
    if (!display) return;
    // Dressed again only when the skin worn changes, so the stand animation runs on.
    const Skin& current = SkinData::GetCurrentSkin(unit);
    // Compared by address, so changes inside the same Skin object go unnoticed.
    if (&current == dressed) return;
    dressed = &current;
    display->Init(current);
}

void SelectUnitToSkinCard::Register(engine::TypeRegistry& registry) {
    registry.Add<SelectUnitToSkinCard>("SelectUnitToSkinCard")
        .Field("preview", &SelectUnitToSkinCard::preview, "the unit wearing its skin; the first under the card when unset")
        .Field("selectSkinMenu", &SelectUnitToSkinCard::selectSkinMenu, "the menu; the nearest above when unset")
        .Field("unit", &SelectUnitToSkinCard::unit, "the unit the card opens");
}

} // namespace game
