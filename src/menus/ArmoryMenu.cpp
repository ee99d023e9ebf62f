/*
 * Runs the armory screen, where upgrade points buy upgrades and the army previews show their
 * effect. Start makes unseen source units and a statue from templates, then dresses the visible
 * figures from them and sets cards, fills and backgrounds from the campaign data. SelectUpgrade
 * stores a key in selectedItem; Upgrade spends on that key, refreshes the fills and dresses the
 * previews again. Keys whose template is absent are collected in leftOutUpgrades and their cards
 * stay hidden. The buttons that leave the screen end in LoadScene, which also decides whether the
 * menu music goes on.
 */
#include "menus/ArmoryMenu.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/LoadingScreen.h"
#include "core/MainStatue.h"
#include "core/SoundManager.h"
#include "core/Unit.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Templates.h"
#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/UnitSkinDisplay.h"
#include "menus/Shop.h"
#include "menus/UpgradeBox.h"
#include "modes/EndlessDeadsBarricadeUpgrade.h"
#include "modes/EndlessDeadsData.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "services/AnalyticsController.h"
#include "services/RemoteTuningVariables.h"
#include "services/StringConfig.h"
#include "units/Archer.h"

namespace game {

namespace {

constexpr float MINIMUM_LOADING_TIME = 0.25f;
constexpr const char* ENDLESS_LEVEL = "Endless Deads/EndlessDeads";
constexpr const char* STATUE_TEMPLATE = "Statues/Statue";
constexpr const char* UNITS_FOLDER = "Units/";
constexpr int32_t SOUND_PRIORITY = 1;
/// The share of the statue picture's rect that the statue fills at its largest.
constexpr float STATUE_FILL = 0.95f;
using Keys = std::vector<const std::string*>;
using C = CampaignData;

/// One army preview: the template it is dressed from, where it shows, the cards of
/// the upgrades that improve it, and the campaign level it shows after.
struct Preview {
    // The template's name below UNITS_FOLDER. Two rows may share one: both archers use "Archer"
    // and differ by castleArcher.
    const char* unit;
    bool castleArcher;
    // A pointer to a member, not to an object: the table is one constant, and each use applies it
    // to the menu at hand with this->*.
    engine::ObjectRef<engine::SkeletonGraphic> ArmoryMenu::*graphic;
    engine::Handle<Unit> ArmoryMenu::*source;
    // Addresses of the key strings, not copies, so building these static tables does not depend on
    // the strings being constructed yet.
    Keys upgrades;
    // Compared with a strict greater-than: 4 shows the preview from level 5 on, 0 from level 1.
    int32_t shownAfterLevel;
};

// In the order the units are made.
const Preview PREVIEWS[] = {
    {"Miner", false, &ArmoryMenu::miner, &ArmoryMenu::minerUnit, Keys{&C::U_MINER_BAG, &C::U_MINER_PICKAXE}, 0},
    {"Archer", false, &ArmoryMenu::archer, &ArmoryMenu::archerUnit, Keys{&C::U_VEVOZAVA_ARROW}, 1},
    {"Archer", true, &ArmoryMenu::castleArcher, &ArmoryMenu::castleArcherUnit, Keys{&C::U_CASTLE_ARCHER}, 0},
    {"Vuvivazu", false, &ArmoryMenu::vuvivazu, &ArmoryMenu::vuvivazuUnit,
     Keys{&C::U_VUVIVAZU_HELMET, &C::U_VUVIVAZU_SPEAR, &C::U_VUVIVAZU_SHIELD}, 4},
    {"Veveroro", false, &ArmoryMenu::veveroro, &ArmoryMenu::veveroroUnit,
     Keys{&C::U_VEVERORO_SUMMON, &C::U_VEVERORO_STUN}, 6},
    {"Rivorezura", false, &ArmoryMenu::rivorezura, &ArmoryMenu::rivorezuraUnit,
     Keys{&C::U_RIVOREZURA_SWORD, &C::U_RIVOREZURA_SPEED}, 0},
    {"Giant", false, &ArmoryMenu::giant, &ArmoryMenu::giantUnit, Keys{&C::U_GIANT_HEALTH}, 9},
};
// The castle archer's key is absent here as it belongs to a preview row with its own template,
// although FULL_STATUE below counts it with these two.
const Keys STATUE_UPGRADES{&C::U_STATUE_INCOME, &C::U_STATUE_HEALTH};

// An achievement and the keys that must all be at their maximum to earn it. The barricade has no
// row: BuyBarricade unlocks its achievement itself.
struct FullUpgrade {
    AchievementsData::AchievementType achievement;
    Keys upgrades;
};

// In the order they are checked.
const FullUpgrade FULL_UPGRADES[] = {
    {AchievementsData::AchievementType::FULL_MINER, Keys{&C::U_MINER_BAG, &C::U_MINER_PICKAXE}},
    {AchievementsData::AchievementType::FULL_VEVOZAVA, Keys{&C::U_VEVOZAVA_ARROW}},
    {AchievementsData::AchievementType::FULL_RIVOREZURA, Keys{&C::U_RIVOREZURA_SPEED, &C::U_RIVOREZURA_SWORD}},
    {AchievementsData::AchievementType::FULL_VUVIVAZU,
     Keys{&C::U_VUVIVAZU_SHIELD, &C::U_VUVIVAZU_SPEAR, &C::U_VUVIVAZU_HELMET}},
    {AchievementsData::AchievementType::FULL_GIANT, Keys{&C::U_GIANT_HEALTH}},
    {AchievementsData::AchievementType::FULL_VEVERORO, Keys{&C::U_VEVERORO_STUN, &C::U_VEVERORO_SUMMON}},
    {AchievementsData::AchievementType::FULL_STATUE, Keys{&C::U_CASTLE_ARCHER, &C::U_STATUE_HEALTH, &C::U_STATUE_INCOME}},
};

const char* TrueOrFalse(bool value) { return value ? "True" : "False"; }

bool IsFull(const std::string& upgrade) {
    return CampaignData::GetUpgradeLevel(upgrade) == CampaignData::GetUpgradeMaxLevel(upgrade);
}

// Reaches inactive images as well, since a card may be hidden while its fill changes. The tag test
// leaves the card's other images at the fill they have.
void SetFills(engine::GameObject* root, float fill) {
    if (!root) return;
    for (engine::Image* image : root->GetComponentsInChildren<engine::Image>(true))
        if (image->Owner().Tag() == ArmoryMenu::UPGRADE_FILL_TAG) image->fillAmount = fill;
}

engine::Button* BarricadeButton(const EndlessDeadsBarricadeUpgrade* entry) {
    return entry ? entry->Owner().GetComponentInChildren<engine::Button>(true) : nullptr;
}

/// Takes on the template figure's skeleton (the giant's differs from the humans')
/// and stands it in its first stand animation from a random moment, so the row of
/// previews does not breathe in step.
void PrepareFigure(engine::SkeletonGraphic& graphic, const Unit& unit) {
    const auto* figure = unit.Owner().GetComponentInChildren<engine::SkeletonAnimation>(true);
    // The graphic is rebuilt only when the template uses another skeleton file; a template without
    // a skeleton animation leaves the graphic's own data in place.
    if (figure && figure->skeletonData.path != graphic.skeletonData.path) {
        graphic.skeletonData = figure->skeletonData;
        graphic.Initialize(true);
    }
    // A graphic that is not ready has no state to animate, and front() on an empty animation list
    // would be undefined.
    if (!graphic.IsReady() || unit.StandAnimations().empty()) return;
    if (engine::TrackEntry* entry = graphic.State()->SetAnimation(0, unit.StandAnimations().front(), true))
        entry->SetTrackTime(engine::Random::Value());
}

} // namespace

void ArmoryMenu::UpgradeButton::Describe(engine::FieldTable<UpgradeButton>& t) {
    t.Field("button", &UpgradeButton::button, "the card's button")
        .Field("upgrade", &UpgradeButton::upgrade, "the upgrade key")
        .Field("minLevel", &UpgradeButton::minLevel, "the card shows while the campaign level is above it");
}

// The order matters: the preview units and the statue must exist before SetSlots reads them, and
// both creation steps fill leftOutUpgrades, which UpdateUnitsAndUpgradesForLevel needs to hide
// cards.
void ArmoryMenu::Start() {
    if (!CampaignData::isLoaded) CampaignData::Load();
    const int32_t slot = CampaignData::saveSlotIndex;
    // The save slot picks the mode; any slot other than the tournament's and the endless one
    // counts as the campaign.
    const bool tournament = slot == CampaignData::TOURNAMENT_SAVE_SLOT;
    const bool endless = slot == CampaignData::ENDLESS_DEADS_SAVE_SLOT;
    if (engine::GameObject* background = standardModeBackground.Get()) background->SetActive(!tournament && !endless);
    if (engine::GameObject* background = tournamentModeBackground.Get()) background->SetActive(tournament);
    if (engine::GameObject* background = endlessModeBackground.Get()) background->SetActive(endless);

    UpdateButtonInteractability();
    if (engine::Text* text = description.Get()) text->SetText("");
    if (engine::Text* text = title.Get()) text->SetText("");

    CreatePreviewUnits();
    CreateStatue();
    SetSlots();
    UpdateUnitsAndUpgradesForLevel();
    // Two calls, because the barricade key refreshes just the barricade entry and returns before
    // the loop over the cards.
    UpdateUpgradeProgress(CampaignData::U_ENDLESS_BARRICADE);
    UpdateUpgradeProgress("");
    AnalyticsController::LogScene(StringConfig::Scene_Armory);
}

// Makes one source unit per table row for SetSlots to read; the screen draws the SkeletonGraphic,
// not the unit. A row whose template fails gives up its preview and cards, and the loop goes on
// with the next.
void ArmoryMenu::CreatePreviewUnits() {
    engine::Templates* templates = engine::Templates::Current();
    for (const Preview& preview : PREVIEWS) {
        // Asked first, so a missing template gets this screen's one line.
        const std::string path = std::string(UNITS_FOLDER) + preview.unit;
        engine::GameObject* object =
            templates && templates->Resolve(path) ? AssetCache::GetUnitPrefabForArmory(preview.unit) : nullptr;
        Unit* unit = object ? object->GetComponentInChildren<Unit>(true) : nullptr;
        if (object) object->SetActive(false); // only read: it never starts
        if (!unit) {
            engine::Log::Warning("Armory: no unit template \"", path, "\"; its preview and upgrades are left out");
            if (object) engine::GameObject::Destroy(object);
            // Remembered for IsLeftOut, so the cards of these upgrades stay hidden at each later
            // level update.
            for (const std::string* key : preview.upgrades) leftOutUpgrades.push_back(*key);
            if (engine::SkeletonGraphic* graphic = (this->*preview.graphic).Get()) graphic->Owner().SetActive(false);
            continue;
        }
        if (preview.castleArcher)
            if (auto* castle = dynamic_cast<Archer*>(unit)) castle->isCastleArcher = true;
        this->*preview.source = unit;
        if (engine::SkeletonGraphic* graphic = (this->*preview.graphic).Get()) PrepareFigure(*graphic, *unit);
    }
}

// A statue assigned in the scene is kept. Otherwise the holder has to be inactive before the copy
// is made beneath it, not after, or the copy could start.
void ArmoryMenu::CreateStatue() {
    if (statue) return;
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* holder = engine::GameObject::Create("StatuePreviewSource", &Owner());
    holder->SetActive(false); // the copy's hooks never run: it is only read
    engine::GameObject* copy = templates ? templates->Instantiate(STATUE_TEMPLATE, holder) : nullptr;
    if (MainStatue* found = copy ? copy->GetComponent<MainStatue>() : nullptr) {
        statue.target = found;
        return;
    }
    engine::Log::Warning("Armory: no statue template \"", STATUE_TEMPLATE, "\"; its preview and upgrades are left out");
    for (const std::string* key : STATUE_UPGRADES) leftOutUpgrades.push_back(*key);
    if (engine::Image* picture = statuePicture.Get()) picture->Owner().SetActive(false);
}

bool ArmoryMenu::IsLeftOut(const std::string& upgrade) const {
    return std::find(leftOutUpgrades.begin(), leftOutUpgrades.end(), upgrade) != leftOutUpgrades.end();
}

// Dresses each preview in the upgrades bought so far. It runs at the start, after each press of
// Upgrade and after the editor keys, so it begins from the setup pose each time instead of adding
// to the looks of the previous call.
void ArmoryMenu::SetSlots() {
    for (const Preview& preview : PREVIEWS) {
        engine::SkeletonGraphic* graphic = (this->*preview.graphic).Get();
        Unit* unit = (this->*preview.source).Get();
        if (!graphic || !unit || !graphic->IsReady()) continue;
        engine::Skeleton* rig = graphic->GetSkeleton();
        rig->SetSlotsToSetupPose();
        if (!unit->skin.empty()) rig->SetSkin(unit->skin);
        // A bare interface skeleton holds no pieces: the kind's own first, its upgrade looks over them.
        unit->SetSlots(graphic);
        unit->SetSlotsFromCampaignData(graphic);
    }
    if (MainStatue* figure = statue.Get()) {
        // Drawing comes last: DrawStatue builds the picture from the statue's shapes and scale as
        // these three calls leave them.
        MainStatue::SetUpgrades(figure);
        figure->SetScaleForUpgradeMenu();
        figure->SetupSkinSash();
        DrawStatue();
    }
}

void ArmoryMenu::DrawStatue() {
    MainStatue* figure = statue.Get();
    engine::Image* picture = statuePicture.Get();
    if (!figure || !picture) return;
    std::vector<engine::VectorShape> shapes;
    UnitSkinDisplay::AddStatueShapes(*figure, shapes);
    // Fitted for the largest statue, so each bought size shows as growth.
    const float largest = 1.0f + figure->scaleIncreasePerLevel *
                                     static_cast<float>(CampaignData::GetUpgradeMaxLevel(CampaignData::U_STATUE_HEALTH));
    // With scaleIncreasePerLevel at 0.1 and a maximum level of 5, say, largest is 1.5: a statue at
    // scale 1.0 gets 0.95 / 1.5, about 0.63 of the picture, and one at 1.5 the full 0.95. The
    // lower bound on the divisor guards against a zero or negative largest, and the min below
    // holds an oversized scale at STATUE_FILL.
    const float share = STATUE_FILL * figure->UpgradeScale() / std::max(largest, 1e-3f);
    UnitSkinDisplay::ShowStanding(*picture, shapes, std::min(share, STATUE_FILL));
}

void ArmoryMenu::UpdateUnitsAndUpgradesForLevel() {
    const int32_t level = CampaignData::ClampLevel(CampaignData::level);
    // Strict here as well: a card with minLevel 4 is still hidden at level 4 and appears at 5. A
    // left-out upgrade stays hidden at any level.
    for (UpgradeButton& card : upgradeButtons)
        if (engine::Button* button = card.button.Get())
            button->Owner().SetActive(card.minLevel < level && !IsLeftOut(card.upgrade));
    for (const Preview& preview : PREVIEWS)
        if (engine::SkeletonGraphic* graphic = (this->*preview.graphic).Get())
            graphic->Owner().SetActive(level > preview.shownAfterLevel && (this->*preview.source));
    if (engine::Image* picture = statuePicture.Get()) picture->Owner().SetActive(static_cast<bool>(statue));
    if (EndlessDeadsBarricadeUpgrade* entry = endlessDeadsBarricadeUpgrade.Get())
        entry->Owner().SetActive(CampaignData::IsInEndlessDeadsMode());
}

void ArmoryMenu::UpdateButtonInteractability() {
    if (engine::Button* button = BarricadeButton(endlessDeadsBarricadeUpgrade.Get()))
        button->interactable = selectedItem != CampaignData::U_ENDLESS_BARRICADE;
    for (UpgradeButton& card : upgradeButtons)
        if (engine::Button* button = card.button.Get()) button->interactable = card.upgrade != selectedItem;
}

// The argument is the key just bought: a card at its maximum hands SetUpgraded false when it is
// that card and true otherwise, which separates a fresh completion from an old one. The barricade
// is either owned or not, so its fill is 1 or 0.
void ArmoryMenu::UpdateUpgradeProgress(const std::string& selected) {
    if (selected == CampaignData::U_ENDLESS_BARRICADE) {
        if (EndlessDeadsBarricadeUpgrade* entry = endlessDeadsBarricadeUpgrade.Get())
            SetFills(&entry->Owner(), EndlessDeadsData::GetHasBarricade() ? 1.0f : 0.0f);
        return;
    }
    for (UpgradeButton& card : upgradeButtons) {
        engine::Button* button = card.button.Get();
        if (!button) continue;
        const int32_t level = CampaignData::GetUpgradeLevel(card.upgrade);
        const int32_t most = CampaignData::GetUpgradeMaxLevel(card.upgrade);
        // The sword's first level comes free with level 4 and does not count.
        const int32_t free = card.upgrade == CampaignData::U_RIVOREZURA_SWORD && level > 0 ? 1 : 0;
        // Above the maximum only in a damaged record: it still looks full.
        if (level >= most)
            if (auto* box = button->Owner().GetComponentInChildren<UpgradeBox>(true))
                box->SetUpgraded(card.upgrade != selected);
        // The fill is the share of paid levels. With a maximum of 4, say, the sword at level 2
        // gives (2 - 1) / 3, about 0.33, and at its free level 1 gives 0; another upgrade at level
        // 2 gives 2 / 4, or 0.5. When nothing is left to pay for, the span is 0 and the card
        // counts as full instead of dividing by it. The clamp holds a level above the maximum at
        // 1.
        const float span = static_cast<float>(most - free);
        SetFills(&button->Owner(), span > 0 ? std::clamp(static_cast<float>(level - free) / span, 0.0f, 1.0f) : 1.0f);
    }
}

void ArmoryMenu::SelectUpgrade(const std::string& upgrade) {
    engine::Log::Info("Select Upgrade: ", upgrade);
    selectedItem = upgrade;
    if (engine::Text* text = title.Get()) text->SetKey(CampaignData::GetUpgradeTitle(upgrade));
    if (engine::Text* text = description.Get()) text->SetKey(CampaignData::GetUpgradeDescription(upgrade));
    UpdateButtonInteractability();
    if (engine::AudioSource* source = audioSource.Get(); source && source->Clip()) source->Play();
}

ArmoryMenu::BarricadePurchase ArmoryMenu::BuyBarricade() {
    if (EndlessDeadsData::GetHasBarricade()) return BarricadePurchase::ALREADY_OWNED;
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    // The point, the barricade and its gold go together or not at all.
    engine::PreferenceStore::CommitScope commit(store);
    // Spending comes first: with no point to spend, the method returns before the barricade or the
    // gold is written.
    if (!CampaignData::SpendUpgradePoint()) return BarricadePurchase::NO_POINTS;
    EndlessDeadsData::SetHasBarricade(true);
    // Added in 64 bits and capped, since the sum may pass the int32 range: with 2147483600 gold
    // and a bonus of, say, 100, the sum 2147483700 is stored as 2147483647.
    const int64_t gold = static_cast<int64_t>(EndlessDeadsData::GetGold()) + BARRICADE_GOLD;
    EndlessDeadsData::SetGold(static_cast<int32_t>(std::min<int64_t>(gold, std::numeric_limits<int32_t>::max())));
    if (store) store->Flush();
    engine::Log::Info("Just upgraded barricade");
    AchievementsData::Unlock(AchievementsData::AchievementType::ENDLESS_DEAD_BARRICADE);
    return BarricadePurchase::BOUGHT;
}

void ArmoryMenu::PlayUiSound(const char* sound) {
    SoundManager::PlayRandomSound(sound, SoundManager::CameraPosition(), 1.0f, false, SOUND_PRIORITY,
                                  SoundManager::MIXER_GROUP::UI);
}

// Buys the selected upgrade, if there is one. The achievement check and the redressing run on each
// press, also after a refused purchase.
void ArmoryMenu::Upgrade() {
    if (!selectedItem.empty()) {
        bool bought = false;
        if (selectedItem == CampaignData::U_ENDLESS_BARRICADE) {
            bought = BuyBarricade() == BarricadePurchase::BOUGHT;
            PlayUiSound(bought ? "ArmoryUpgrade" : "Error");
        } else {
            // The outcome of CampaignData::Upgrade is read from the level itself: a level that has
            // not risen means nothing was bought.
            const int32_t before = CampaignData::GetUpgradeLevel(selectedItem);
            CampaignData::Upgrade(selectedItem);
            bought = CampaignData::GetUpgradeLevel(selectedItem) > before;
        }
        // A refused purchase of a full upgrade does not celebrate it again.
        UpdateUpgradeProgress(bought || selectedItem == CampaignData::U_ENDLESS_BARRICADE ? selectedItem : std::string());
    }
    UnlockFullUpgradeAchievements();
    SetSlots();
}

void ArmoryMenu::UnlockFullUpgradeAchievements() {
    for (const FullUpgrade& full : FULL_UPGRADES)
        if (std::all_of(full.upgrades.begin(), full.upgrades.end(), [](const std::string* key) { return IsFull(*key); }))
            AchievementsData::Unlock(full.achievement);
}

// Holds the user back while points remain. MapButton has no such check, so the back key leaves
// with points unspent.
void ArmoryMenu::ReadyButton() {
    if (CampaignData::upgradePoints > 0) {
        if (engine::GameObject* reminder = youHavePointsLeftToSpend.Get()) reminder->SetActive(true);
        return;
    }
    MapButton();
}

// The endless run is tested first and names its level before the match scene loads; the tournament
// leaves Game::levelToLoad as it stands. In the campaign the way leads through the shop only when
// the remote setting asks for it and the user did not come here from the map.
void ArmoryMenu::MapButton() {
    const bool tournament = CampaignData::IsInTournamentMode();
    const bool endless = CampaignData::IsInEndlessDeadsMode();
    engine::Log::Info("Tournament mode: ", TrueOrFalse(tournament));
    engine::Log::Info("Endless mode: ", TrueOrFalse(endless));
    if (endless) {
        Game::levelToLoad = ENDLESS_LEVEL;
        LoadScene("Game", true);
    } else if (tournament) {
        LoadScene("Game", true);
    } else if (!justCameFromMap && RemoteTuningVariables::IsForcingUsersThroughShopInCampaign()) {
        Shop::isBackButtonRedirectingToMap = true;
        LoadScene("Shop", true);
    } else {
        LoadScene("Map", false);
    }
}

void ArmoryMenu::ShopButton() { LoadScene("Shop", true); }

void ArmoryMenu::SkinButton() {
    Shop::shouldOpenSkinShop = true;
    LoadScene("Shop", true);
}

void ArmoryMenu::HidePointsReminder() {
    if (engine::GameObject* reminder = youHavePointsLeftToSpend.Get()) reminder->SetActive(false);
}

// The common way out for the map, match and shop. Going to the map keeps the menu music's object
// alive; the null test covers a visit on which there is none.
void ArmoryMenu::LoadScene(const std::string& scene, bool showImage) {
    // The match and the shop play their own music.
    if (scene != "Map" && MenuMusic::instance) engine::GameObject::Destroy(&MenuMusic::instance->Owner());
    StartRoutine(LoadingScreen::LoadLevel(scene, showImage, MINIMUM_LOADING_TIME));
}

void ArmoryMenu::FrameStep() {
    if (engine::Text* text = upgradePoints.Get()) {
        const std::string points = std::to_string(CampaignData::upgradePoints);
        // Written only on a change, or when the text still carries a translation key, which a
        // plain number has to replace.
        if (text->text != points || !text->key.empty()) text->SetText(points);
    }
    if (engine::Input::BackKeyDown()) {
        MapButton();
        return;
    }
    // Beyond this point are development keys: R resets the campaign and N moves it a level on.
    // Both change the campaign data directly, so the previews, cards and fills have to be
    // refreshed here.
    if (!engine::Application::IsEditor()) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::R)) {
        CampaignData::Reset();
        SetSlots();
        UpdateUpgradeProgress("");
        UpdateUnitsAndUpgradesForLevel();
    } else if (engine::Input::GetKeyDown(engine::KeyCode::N)) {
        CampaignData::NextLevel();
        SetSlots();
        UpdateUnitsAndUpgradesForLevel();
        UpdateUpgradeProgress("");
    }
}

void ArmoryMenu::OnEnable() { HidePointsReminder(); }

void ArmoryMenu::OnDestroy() {
    // The flag lasts for one visit: once cleared, MapButton may take the forced way through the
    // shop again unless the flag is set anew for the next visit.
    justCameFromMap = false;
}

void ArmoryMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<ArmoryMenu>("ArmoryMenu")
        .Field("description", &ArmoryMenu::description, "the selected upgrade's description")
        .Field("title", &ArmoryMenu::title, "the selected upgrade's title")
        .Field("upgradePoints", &ArmoryMenu::upgradePoints, "the points left, rewritten every frame")
        .Field("selectedItem", &ArmoryMenu::selectedItem, "the selected upgrade key")
        .Field("endlessDeadsBarricadeUpgrade", &ArmoryMenu::endlessDeadsBarricadeUpgrade,
               "the barricade entry, shown in the endless run only")
        .Field("standardModeBackground", &ArmoryMenu::standardModeBackground, "the campaign's background")
        .Field("tournamentModeBackground", &ArmoryMenu::tournamentModeBackground, "the tournament's background")
        .Field("endlessModeBackground", &ArmoryMenu::endlessModeBackground, "the endless run's background")
        .Field("miner", &ArmoryMenu::miner, "army preview")
        .Field("rivorezura", &ArmoryMenu::rivorezura, "army preview")
        .Field("archer", &ArmoryMenu::archer, "army preview")
        .Field("vuvivazu", &ArmoryMenu::vuvivazu, "army preview")
        .Field("veveroro", &ArmoryMenu::veveroro, "army preview")
        .Field("castleArcher", &ArmoryMenu::castleArcher, "army preview")
        .Field("giant", &ArmoryMenu::giant, "army preview")
        .Field("statue", &ArmoryMenu::statue, "the statue preview's source; a copy of the template when unset")
        .Field("statuePicture", &ArmoryMenu::statuePicture, "where the statue preview is drawn")
        .Field("audioSource", &ArmoryMenu::audioSource, "plays its clip when an upgrade is selected")
        .Field("upgradeButtons", &ArmoryMenu::upgradeButtons, "the upgrade cards")
        .Field("youHavePointsLeftToSpend", &ArmoryMenu::youHavePointsLeftToSpend,
               "the reminder shown when ready is pressed with points left")
        .Method("SelectUpgrade", &ArmoryMenu::SelectUpgrade)
        .Method("Upgrade", &ArmoryMenu::Upgrade)
        .Method("ReadyButton", &ArmoryMenu::ReadyButton)
        .Method("MapButton", &ArmoryMenu::MapButton)
        .Method("ShopButton", &ArmoryMenu::ShopButton)
        .Method("SkinButton", &ArmoryMenu::SkinButton)
        .Method("HidePointsReminder", &ArmoryMenu::HidePointsReminder);
}

} // namespace game
