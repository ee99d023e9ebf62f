/*
 * Switches between the unit step and the skin step and fits the skin cards to the chosen unit. A
 * unit card calls ShowSkinSelection, which sets up one card per skin; those cards call it again
 * after buying or wearing, so it must be repeatable.
 */
#include "menus/SelectSkinMenu.h"

#include <vector>

#include "core/AssetCache.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "menus/SceneObjectCopy.h"
#include "menus/SelectSkinCard.h"
#include "progress/SkinData.h"

namespace game {

void SelectSkinMenu::Start() {
    SkinData::Load();
    AssetCache::Init(true); // the previews dress copies of the unit templates
}

void SelectSkinMenu::OnEnable() { BackToUnitSelectMenu(); }

void SelectSkinMenu::ShowSkinSelection(Skin::SkinableUnit unit) {
    shownUnit = unit;
    if (engine::GameObject* step = selectUnit.Get()) step->SetActive(false);
    engine::GameObject* step = selectSkin.Get();
    if (!step) return;
    step->SetActive(true);

    const SkinData::SkinList* listed = SkinData::GetSkins(unit);
    // A unit without a list is treated as having no skins, which hides all the cards.
    const SkinData::SkinList skins = listed ? *listed : SkinData::SkinList{};
    // Inactive cards count too, so those hidden for a unit with fewer skins are reused before
    // copies are made.
    std::vector<SelectSkinCard*> cards = step->GetComponentsInChildren<SelectSkinCard>(true);
    if (!cards.empty() && cards.size() < skins.size()) {
        engine::GameObject& first = cards.front()->Owner();
        // With 3 cards and 5 skins, n runs over 3 and 4. If the first copy fails, the warning
        // reports 5 - 3 = 2 skins left out.
        for (size_t n = cards.size(); n < skins.size(); ++n)
            if (!CopySceneObject(first, first.Parent())) {
                engine::Log::Warning("SelectSkinMenu: the first skin card could not be copied; ", skins.size() - n,
                                     " skins of ", engine::EnumName(unit), " left out");
                break;
            }
        // The earlier list lacks the new copies, so it is gathered again.
        cards = step->GetComponentsInChildren<SelectSkinCard>(true);
    }
    for (size_t i = 0; i < cards.size(); ++i) {
        const bool used = i < skins.size();
        cards[i]->Owner().SetActive(used);
        if (used) cards[i]->Setup(unit, *skins[i]);
    }
}

void SelectSkinMenu::BackToUnitSelectMenu() {
    if (engine::GameObject* step = selectUnit.Get()) step->SetActive(true);
    if (engine::GameObject* step = selectSkin.Get()) step->SetActive(false);
}

// Judged by the skin step's own active flag; with that reference unset, back closes the menu.
void SelectSkinMenu::Back() {
    if (engine::GameObject* step = selectSkin.Get(); step && step->ActiveSelf()) BackToUnitSelectMenu();
    else Close();
}

void SelectSkinMenu::Open() {
    if (engine::GameObject* shown = shade.Get()) shown->SetActive(true);
    BackToUnitSelectMenu();
}

// Leaves the steps as they are; Open returns to the unit step.
void SelectSkinMenu::Close() {
    if (engine::GameObject* shown = shade.Get()) shown->SetActive(false);
}

void SelectSkinMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<SelectSkinMenu>("SelectSkinMenu")
        .Field("shade", &SelectSkinMenu::shade, "the shade and panel, hidden while the menu is closed")
        .Field("selectUnit", &SelectSkinMenu::selectUnit, "the unit step")
        .Field("selectSkin", &SelectSkinMenu::selectSkin, "the skin step")
        .Method("BackToUnitSelectMenu", &SelectSkinMenu::BackToUnitSelectMenu)
        .Method("Back", &SelectSkinMenu::Back)
        .Method("Open", &SelectSkinMenu::Open)
        .Method("Close", &SelectSkinMenu::Close);
}

} // namespace game
