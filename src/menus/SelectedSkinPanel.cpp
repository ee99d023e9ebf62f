/*
 * Draws the panel for one skin and carries out its single action. SelectSkin writes the texts,
 * hides the equip button, shows the buy side, and then corrects both from ownership, the skin worn
 * and the scene. The button listeners lead to Buy or Equip, which store the choice through
 * SkinData and then go through Reopen, so the panel is drawn again from stored state instead of
 * being patched. Skins are compared by address throughout, so references must come from SkinData
 * and not from copies.
 */
#include "menus/SelectedSkinPanel.h"

#include <string>
#include <vector>

#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/SkinDescriptionBox.h"
#include "menus/SkinShop.h"
#include "core/MainStatue.h"
#include "progress/SkinData.h"

namespace game {

namespace {

void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void Show(engine::Button* button, bool shown) {
    if (button) button->Owner().SetActive(shown);
}

// Splits at newlines and keeps empty pieces: "a\nb\n" gives "a", "b" and "", and an empty text
// gives one empty line. The loop ends after the piece that has no newline behind it.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (true) {
        const size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return lines;
}

// Without a running engine this answers false, so the panel then acts as it does in the menus.
bool OverAMatch() {
    engine::Engine* running = engine::Engine::Current();
    return running && running->Scenes().ActiveScene().Name() == SelectedSkinPanel::MATCH_SCENE;
}

} // namespace

void SelectedSkinPanel::SelectSkin(const Skin& skin) {
    engine::Log::Debug("Select skin: ", skin.name);
    // The placeholder is recognised by its address; a copy of it would count as a real skin and
    // get a price and a buy button.
    const bool real = &skin != &SkinData::None();
    selectedSkin = &skin;
    selectedUnit = skin.unit;
    if (engine::Text* text = title.Get()) text->SetText(real ? skin.title : std::string());
    ShowDescription(real ? skin.description : std::string());

    engine::Button* equip = equipButton.Get();
    engine::Button* buy = buyButton.Get();
    // Starts from the state of a skin not yet owned; the ownership branch below takes the price
    // and buy button away again.
    Show(equip, false);
    Show(buy, real);
    Show(costDisplay.Get(), real);
    // The buttons are reused for one selection after another. Without clearing them, a press would
    // also buy or equip the skins selected earlier.
    if (equip) equip->onClick.RemoveAllListeners();
    if (buy) buy->onClick.RemoveAllListeners();

    const bool owned = real && SkinData::IsPurchased(skin);
    if (owned) {
        Show(costDisplay.Get(), false);
        Show(buy, false);
        const bool worn = &SkinData::GetCurrentSkin(skin.unit) == &skin;
        if (!worn && equip) {
            Show(equip, true);
            // The listener holds a reference to the skin beyond this call, so the skin must
            // outlive the panel's wiring, as catalogue skins do.
            equip->onClick.AddListener(this, [this, &skin] { Equip(skin); });
        }
    } else if (real && buy) {
        buy->onClick.AddListener(this, [this, &skin] { Buy(skin); });
    }
    if (engine::Text* text = cost.Get()) text->SetText(std::to_string(skin.cost));
    ShowItems(skin);

    Show(noEquipDuringActiveGame.Get(), false);
    // Must follow the ownership branch, which may just have shown the equip button. The notice
    // also appears for the owned skin that is already worn.
    if (OverAMatch() && owned) {
        // The army of a running match keeps its looks; buying is still possible.
        Show(equip, false);
        Show(noEquipDuringActiveGame.Get(), true);
    }
}

void SelectedSkinPanel::ShowDescription(const std::string& text) {
    engine::GameObject* parent = descriptionTransform.Get();
    if (!parent) return;
    // Lines would turn an empty text into one empty line and leave a blank box showing, so an
    // empty description becomes an empty list here.
    const std::vector<std::string> lines = text.empty() ? std::vector<std::string>{} : Lines(text);
    const std::vector<SkinDescriptionBox*> boxes = parent->GetComponentsInChildren<SkinDescriptionBox>(true);
    if (lines.size() > boxes.size())
        engine::Log::Warning("SelectedSkinPanel: ", lines.size(), " description lines but ", boxes.size(), " boxes");
    // Boxes are filled in the order the search returned them. With two lines and four boxes, the
    // first two show and the last two are hidden; with five lines the fifth is dropped after the
    // warning. A hidden box keeps its old text.
    for (size_t i = 0; i < boxes.size(); ++i) {
        const bool used = i < lines.size();
        boxes[i]->Owner().SetActive(used);
        if (engine::Text* line = boxes[i]->description.Get(); used && line) line->SetText(lines[i]);
    }
}

void SelectedSkinPanel::ShowItems(const Skin& skin) {
    engine::SkeletonGraphic* graphic = displayItemSkeleton.Get();
    // A graphic that isn't ready is left untouched and nothing here tries again later; the next
    // SelectSkin does.
    if (!graphic || !graphic->IsReady()) return;
    engine::Skeleton* rig = graphic->GetSkeleton();
    std::vector<engine::Slot>& slots = rig->Slots();
    // Hides by alpha so that the slots keep their attachments, whose names are matched next. It
    // has to run first, or pieces of the previous skin would stay visible.
    for (engine::Slot& slot : slots) slot.color.a = 0;
    for (const Skin::SlotMapping& mapping : skin.GetAllSlotMappings())
        for (const std::string& name : mapping.attachments)
            for (engine::Slot& slot : slots)
                if (!name.empty() && slot.AttachmentName() == name) slot.color = engine::Color::White();
}

void SelectedSkinPanel::Buy(const Skin& skin) {
    if (!SkinData::Purchase(skin, false)) return; // gems short: the panel stays as it was
    // Wearing the skin comes before Reopen, which reads the current skin: in the other order the
    // panel would offer to equip what was just bought.
    SkinData::SetSkin(skin.unit, skin.name, true);
    Reopen(skin);
}

void SelectedSkinPanel::Equip(const Skin& skin) {
    SkinData::SetSkin(skin.unit, skin.name, true);
    Reopen(skin);
}

// With a shop linked, the whole unit is selected again through it; without one, this panel redraws
// itself alone.
void SelectedSkinPanel::Reopen(const Skin& skin) {
    if (SkinShop* shop = skinShop.Get()) shop->SelectUnit(skin.unit);
    else SelectSkin(skin);
}

void SelectedSkinPanel::Register(engine::TypeRegistry& registry) {
    // The code above checks these references before use, so a part left unset is skipped and the
    // rest of the panel still fills.
    registry.Add<SelectedSkinPanel>("SelectedSkinPanel")
        .Field("title", &SelectedSkinPanel::title, "the skin's title, as stored")
        .Field("descriptionTransform", &SelectedSkinPanel::descriptionTransform,
               "parent of the description boxes, one per line")
        .Field("displayItemSkeleton", &SelectedSkinPanel::displayItemSkeleton,
               "a skeleton carrying every item attachment; only the skin's show")
        .Field("equipButton", &SelectedSkinPanel::equipButton, "shown for an owned skin not worn")
        .Field("buyButton", &SelectedSkinPanel::buyButton, "shown while the skin is not owned")
        .Field("costDisplay", &SelectedSkinPanel::costDisplay, "the price, shown while not owned")
        .Field("cost", &SelectedSkinPanel::cost, "the price's text")
        .Field("skinShop", &SelectedSkinPanel::skinShop, "the tab, rebuilt after a purchase or equip")
        .Field("noEquipDuringActiveGame", &SelectedSkinPanel::noEquipDuringActiveGame,
               "over a match, shown in place of the equip button");
}

} // namespace game
