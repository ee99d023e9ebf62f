/*
 * Drives the skins tab from the skin store. Rebuild loads the store, dresses the previews, wires
 * their buttons and ends in SelectUnit, which deals one kind's skins onto the cards and then
 * refreshes the panel, the previews and the statue. SelectUnit and DisplaySkin find previews
 * through unitsToDisplays, which Rebuild fills, so Rebuild has to run first. Cards and button
 * listeners point at the catalogue's own Skin objects and compare them by address, so those
 * objects must stay in place while the tab is in use.
 */
#include "menus/SkinShop.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/AssetCache.h"
#include "core/LoadingScreen.h"
#include "core/MainStatue.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/UnitSkinDisplay.h"
#include "menus/SelectedSkinPanel.h"
#include "menus/SkinCard.h"
#include "menus/SkinSash.h"
#include "progress/SkinData.h"

namespace game {

namespace {

constexpr const char* FALLBACK_SCENE = "MainMenu";
constexpr float MINIMUM_LOADING_TIME = 0.25f;
/// The share of the statue picture's rect the statue fills.
constexpr float STATUE_FILL = 0.95f;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string LowerCase(std::string_view name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Returns a reference, so the fallback is a function static: a local vector would dangle. The
// kinds named in the switch return their list even when it is empty, which GetSpriteForSkin checks
// for.
const std::vector<std::string>& IconList(UnitType unitType, const Skin& skin) {
    static const std::vector<std::string> NONE;
    switch (unitType) {
    case UnitType::RIVOREZURA:
    case UnitType::MINER: return skin.weaponAttachments;
    case UnitType::VUVIVAZU: return skin.arrowAttachments;
    case UnitType::VEVERORO: return skin.helmetAttachments;
    default:
        for (const auto* list : {&skin.helmetAttachments, &skin.bagAttachments, &skin.weaponAttachments,
                                 &skin.quiverAttachments})
            if (!list->empty()) return *list;
        return NONE;
    }
}

engine::Button* FirstButton(const engine::GameObject& object) { return object.GetComponentInChildren<engine::Button>(true); }

} // namespace

// Copies pointers, not skins, so a result can still be matched by address with the current skin.
// Costs 0, 50, 20, 50 come out as 0, 20, 50, 50, the two 50s in list order.
std::vector<const Skin*> SkinShop::SortedSkins(Skin::SkinableUnit unit) {
    const SkinData::SkinList* list = SkinData::GetSkins(unit);
    if (!list) return {};
    std::vector<const Skin*> sorted(list->begin(), list->end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const Skin* a, const Skin* b) { return a->cost < b->cost; });
    return sorted;
}

std::shared_ptr<const engine::Sprite> SkinShop::GetSpriteForSkin(UnitType unitType, const Skin& skin) {
    const std::vector<std::string>& list = IconList(unitType, skin);
    // The last name alone decides: an empty last name gives no icon even if earlier names are
    // filled.
    if (list.empty() || list.back().empty()) return nullptr;
    AssetCache::InitWeaponsAndArmorSprites();
    return AssetCache::GetWeaponAndArmorSprite(list.back());
}

// Rebuild and SetDisplaysToDefaultSkins pair entry i of this list with units[i], so moving a
// preview in the hierarchy changes the kind it stands for.
std::vector<UnitSkinDisplay*> SkinShop::Displays() const {
    return Owner().GetComponentsInChildren<UnitSkinDisplay>(true);
}

void SkinShop::OnEnable() {
    // The first enable comes before the previews' skeletons exist; Start builds then.
    if (started) Rebuild();
}

void SkinShop::Start() {
    started = true;
    Rebuild();
}

void SkinShop::Rebuild() {
    SkinData::Load();
    unitsToDisplays.clear();
    const std::vector<UnitSkinDisplay*> displays = Displays();
    // Stops at the shorter of the two lists: five units with four previews leaves the fifth unit
    // out of unitsToDisplays.
    for (size_t i = 0; i < units.size() && i < displays.size(); ++i) {
        const Skin::SkinableUnit unit = units[i];
        displays[i]->Init(SkinData::GetCurrentSkin(unit));
        unitsToDisplays[unit] = engine::Handle<UnitSkinDisplay>(displays[i]);
        if (engine::Button* button = FirstButton(displays[i]->Owner())) {
            // Rebuild runs again on later enables; without clearing first, one tap would call
            // SelectUnit once per rebuild so far.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener(this, [this, unit] { SelectUnit(unit); });
        }
    }
    SelectUnit(selectedUnitToSkin);
}

// Stores the choice first, so a later Rebuild comes back to the same kind.
void SkinShop::SelectUnit(Skin::SkinableUnit unit) {
    selectedUnitToSkin = unit;
    const UnitType kind = Skin::GetTypeFromSkinnableUnit(unit);
    const std::string kindName = LowerCase(engine::EnumName(kind));
    if (engine::GameObject* images = selectedImage.Get())
        for (engine::GameObject* child : images->GetTransform().Children()) child->SetActive(child->Name() == kindName);
    for (const auto& [shown, display] : unitsToDisplays)
        if (display) display->SetSelected(shown == unit);
    if (engine::Text* text = selectedUnitTitle.Get()) text->SetText(std::string(engine::EnumName(unit)));

    const std::vector<SkinCard*> cards = Owner().GetComponentsInChildren<SkinCard>(true);
    // Clears the cards before dealing. Going from a kind with six skins to one with four would
    // otherwise leave two cards showing the old kind. The null skin also keeps the glow off in
    // SelectSkin, since it equals no skin's address.
    for (SkinCard* card : cards) {
        card->Owner().SetActive(false);
        card->skin = nullptr;
    }
    const std::vector<const Skin*> skins = SortedSkins(unit);
    if (skins.size() > cards.size())
        engine::Log::Warning("SkinShop: ", skins.size(), " skins of ", engine::EnumName(unit), " but ", cards.size(), " cards");
    const Skin& current = SkinData::GetCurrentSkin(unit);
    for (size_t i = 0; i < skins.size() && i < cards.size(); ++i) {
        SkinCard& card = *cards[i];
        const Skin& skin = *skins[i];
        card.Owner().SetActive(true);
        card.skin = &skin;
        const auto sprite = GetSpriteForSkin(kind, skin);
        if (engine::Image* image = card.skinImage.Get()) SkinCard::ShowIcon(*image, sprite.get());
        if (engine::Image* image = card.glow.Get()) SkinCard::ShowIcon(*image, sprite.get());
        if (engine::GameObject* price = card.costDisplay.Get()) price->SetActive(!SkinData::IsPurchased(skin));
        // The check mark goes by address, so it depends on GetCurrentSkin returning the
        // catalogue's entry and not a copy.
        if (engine::GameObject* check = card.checkBox.Get()) check->SetActive(&skin == &current);
        if (engine::Text* text = card.gemCost.Get()) text->SetText(std::to_string(skin.cost));
        if (engine::Button* button = card.Owner().GetComponent<engine::Button>()) {
            button->onClick.RemoveAllListeners();
            // Capturing skin by reference binds the catalogue entry itself, not the local skins
            // vector, so the listener stays usable after this method returns.
            button->onClick.AddListener(this, [this, &skin] { SelectSkin(skin); });
        }
    }

    // SelectSkin dresses the previews of this kind alone; the next call also resets other kinds
    // that were still showing a tapped skin.
    SelectSkin(current);
    SetDisplaysToDefaultSkins();
    ShowStatue();
}

void SkinShop::SelectSkin(const Skin& skin) {
    for (SkinCard* card : Owner().GetComponentsInChildren<SkinCard>(true))
        if (engine::Image* glow = card->glow.Get()) glow->Owner().SetActive(card->skin == &skin);
    if (SelectedSkinPanel* panel = selectedSkinPanel.Get()) panel->SelectSkin(skin);
    DisplaySkin(skin);
}

void SkinShop::DisplaySkin(const Skin& skin) {
    // Handles are tested before use because a preview may be gone while its entry remains in the
    // map.
    for (const auto& [unit, display] : unitsToDisplays)
        if (display && unit == skin.unit) display->Init(skin);
}

void SkinShop::SetDisplaysToDefaultSkins() {
    engine::Log::Debug("Set up default skins");
    const std::vector<UnitSkinDisplay*> displays = Displays();
    for (size_t i = 0; i < units.size() && i < displays.size(); ++i) displays[i]->Init(SkinData::GetCurrentSkin(units[i]));
}

void SkinShop::ShowStatue() {
    // The copy is made once and kept in mainStatue; later calls go straight to reading it. If the
    // template can't be used, mainStatue stays unset and the next call tries again.
    if (!mainStatue) {
        engine::Templates* templates = engine::Templates::Current();
        engine::GameObject* holder = engine::GameObject::Create("StatuePreviewSource", &Owner());
        // Must come before Instantiate: under an active holder the copy would become active as
        // well.
        holder->SetActive(false); // the copy's hooks never run: it is only read
        engine::GameObject* copy = templates ? templates->Instantiate(STATUE_TEMPLATE, holder) : nullptr;
        if (MainStatue* found = copy ? copy->GetComponent<MainStatue>() : nullptr) {
            mainStatue.target = found;
        } else {
            engine::Log::Warning("SkinShop: no statue template \"", STATUE_TEMPLATE, "\"; the statue is left out");
            // Destroying the holder also removes a copy that has no MainStatue, so failed attempts
            // leave nothing behind.
            engine::GameObject::Destroy(holder);
            if (engine::Image* picture = statuePicture.Get()) picture->Owner().SetActive(false);
            return;
        }
    }
    MainStatue* statue = mainStatue.Get();
    // The statue is kept between calls, so the sash is set up anew before isAllSameSkin and the
    // shapes are read from it.
    statue->SetupSkinSash();
    for (SkinSash* sash : Owner().GetComponentsInChildren<SkinSash>(true)) sash->Owner().SetActive(statue->isAllSameSkin);
    engine::Image* picture = statuePicture.Get();
    if (!picture) return;
    std::vector<engine::VectorShape> shapes;
    UnitSkinDisplay::AddStatueShapes(*statue, shapes);
    UnitSkinDisplay::ShowStanding(*picture, shapes, STATUE_FILL);
}

void SkinShop::BackButton() {
    // An empty previousLevel means no scene to return to, so "MainMenu" is loaded.
    const std::string scene = LoadingScreen::previousLevel.empty() ? FALLBACK_SCENE : LoadingScreen::previousLevel;
    StartRoutine(LoadingScreen::LoadLevel(scene, false, MINIMUM_LOADING_TIME));
}

// unitsToDisplays and started are not registered: they are run-time state that Rebuild and Start
// set.
void SkinShop::Register(engine::TypeRegistry& registry) {
    registry.Add<SkinShop>("SkinShop")
        .Field("selectedUnitToSkin", &SkinShop::selectedUnitToSkin, "the unit shown first")
        .Field("selectedImage", &SkinShop::selectedImage, "one picture per kind, named by its lower-case name")
        .Field("selectedUnitTitle", &SkinShop::selectedUnitTitle, "the chosen unit's name")
        .Field("selectedSkinPanel", &SkinShop::selectedSkinPanel, "the panel of the skin last tapped")
        .Field("mainStatue", &SkinShop::mainStatue, "the statue whose sash shows; a copy of the template when unset")
        .Field("statuePicture", &SkinShop::statuePicture, "where the statue is drawn")
        .Field("units", &SkinShop::units, "the unit of each preview, in hierarchy order")
        .Method("BackButton", &SkinShop::BackButton);
}

} // namespace game
