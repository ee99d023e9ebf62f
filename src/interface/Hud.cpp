/*
 * Connects the widgets of the match screen with the user's Team: it shows gold, population and
 * stance, and passes button and toggle events back as orders. OnCreate publishes `instance` and
 * lends the store its reward animations; Start then hides the menus and hooks up the toggles.
 * After that FrameStep polls the team, with shownGold and shownPopulation as the record of what
 * the texts say, so UpdateHud runs only on a change or when called directly. The team can be
 * missing, so each method that uses it checks for null.
 */
#include "interface/Hud.h"

#include <string>

#include "core/Game.h"
#include "core/Level.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/Animator.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "interface/ArcherControls.h"
#include "interface/Controls.h"
#include "interface/HudUnitButton.h"
#include "interface/StartOfGameScroll.h"
#include "progress/CampaignData.h"

namespace game {

namespace {

constexpr float BUILD_SOUND_VOLUME = 0.25f;
/// The swordsman's button, which a level may dress with its own picture.
constexpr size_t SWORDSMAN_BUTTON = 1;

// Null is accepted, so callers can pass references that were never set.
void Hide(engine::GameObject* object) {
    if (object && object->ActiveSelf()) object->SetActive(false);
}

// Fetched anew by each method and never stored, so no method holds on to the team of an earlier
// game.
Team* UserTeam() { return Game::instance ? Game::instance->friendlyTeam.get() : nullptr; }

/// Orders act only while time runs at its normal pace (not paused, not in slow motion).
bool OrdersAllowed() { return engine::Time::TimeScale() == 1.0f; }

void PlayStanceSound(const char* sound) {
    SoundManager::PlayRandomSound(sound, SoundManager::CameraPosition(), 1.0f, false, 0, SoundManager::MIXER_GROUP::UI);
}

void ShowBuildButton(engine::GameObject* object, bool shown) {
    if (!object) return;
    if (object->ActiveSelf() != shown) object->SetActive(shown);
    // Set even when the object was already in the right state, so visibility and the button's
    // response to presses cannot drift apart.
    if (auto* button = object->GetComponent<engine::Button>()) button->interactable = shown;
}

} // namespace

void Hud::OnCreate() {
    instance = this;
    // The store receives the address of a member of this Hud, so OnDestroy has to withdraw it
    // before the object goes.
    ShopData::SetRewardEffects(&rewardEffects);
}

void Hud::Start() {
    engine::Log::Debug("!!!!!!!!!!!!!!!!!!!!!!! HUD");
    // Already set in OnCreate; setting it again makes the Hud that starts last the current one.
    instance = this;
    Hide(pauseMenu.Get());
    Hide(winScreen.Get());
    Hide(unitUnlockedMenu.Get());
    Hide(defeatScreen.Get());
    Hide(endlessDeadsDefeatScreen.Get());
    Hide(tapPrompt.Get());
    // Besides hiding the panels this resets currentControls to null.
    HideUnitControls();
    if (CampaignData::IsInTournamentMode()) Hide(restartButton.Get());

    if (attackButton) attackButton->onValueChanged.AddListener(this, [this](bool on) { Attack(on); });
    if (defendButton) defendButton->onValueChanged.AddListener(this, [this](bool on) { Defend(on); });
    if (garrisonButton) garrisonButton->onValueChanged.AddListener(this, [this](bool on) { Garrison(on); });

    // The size test guards the index below, as the list comes from data and may be short. A level
    // without its own sprite leaves the button's picture as it is.
    if (Level::instance && !Level::instance->clubManSprite.Empty() && unitBuildButtons.size() > SWORDSMAN_BUTTON) {
        engine::GameObject* object = unitBuildButtons[SWORDSMAN_BUTTON].Get();
        auto* button = object ? object->GetComponent<HudUnitButton>() : nullptr;
        if (engine::Image* image = button ? button->icon.Get() : nullptr) {
            image->sprite = Level::instance->clubManSprite;
            image->shapes.clear();
        }
    }
    UpdateHud();
}

void Hud::FrameStep() {
    Team* team = UserTeam();
    if (!team) return;
    if (team->gold != shownGold || team->GetPopulation() != shownPopulation) UpdateHud();

    // The toggles follow the side's stance, also when a level's script sets it.
    const auto showStance = [](engine::ObjectRef<engine::Toggle>& toggle, bool on) {
        // Written only on a difference. When a pressed toggle did not lead to a new stance, the
        // next FrameStep turns it back, so the three toggles show what the team does and not what
        // was clicked.
        if (toggle && toggle->isOn != on) toggle->SetIsOn(on, false);
    };
    showStance(attackButton, team->stance == Team::Stance::ATTACK);
    showStance(defendButton, team->stance == Team::Stance::DEFEND);
    showStance(garrisonButton, team->stance == Team::Stance::GARRISON);
}

void Hud::OnDestroy() {
    // A newer Hud may have taken over `instance`; it is cleared only when it still points here.
    if (instance == this) instance = nullptr;
    ShopData::SetRewardEffects(nullptr);
}

void Hud::UpdateHud() {
    Team* team = UserTeam();
    if (!team) return;
    // Both numbers are recorded before the texts are touched, and also when a text is unset.
    // Otherwise FrameStep would see a difference on every frame and call this again each time.
    shownGold = team->gold;
    shownPopulation = team->GetPopulation();
    if (gold) gold->SetText(std::to_string(shownGold));
    if (population) population->SetText(std::to_string(shownPopulation) + "/" + std::to_string(Game::POPULATION_LIMIT));
}

// Hides every build button with its cancel button first, then shows those of the level's unit
// kinds again. It can therefore be called repeatedly, and a kind that has left the list loses its
// button.
void Hud::UpdateHudForLockedUnits() {
    for (auto& ref : unitBuildButtons) {
        engine::GameObject* object = ref.Get();
        ShowBuildButton(object, false);
        auto* button = object ? object->GetComponent<HudUnitButton>() : nullptr;
        if (button && button->cancelButton) Hide(&button->cancelButton->Owner());
    }
    if (!Level::instance) return;
    for (UnitType kind : Level::instance->friendlyTeam.unitTypes) {
        // The size of BUILD_ORDER stands for "not found". With six entries and six buttons, a kind
        // that is not listed keeps slot 6, and 6 >= 6 skips it below; the same test covers a
        // button list that is too short.
        size_t slot = std::size(BUILD_ORDER);
        for (size_t i = 0; i < std::size(BUILD_ORDER); ++i)
            if (BUILD_ORDER[i] == kind) slot = i;
        if (slot >= unitBuildButtons.size()) continue;
        engine::GameObject* object = unitBuildButtons[slot].Get();
        if (!object) continue;
        const Unit* data = Unit::GetUnitData(kind);
        // Checked before the button is shown, so no button appears for a unit whose data cannot be
        // loaded and whose cost is therefore unknown.
        if (!data) {
            engine::Log::Warning("Couldn't load prefab for: ", engine::EnumName(kind), " (its build button stays hidden)");
            continue;
        }
        ShowBuildButton(object, true);
        auto* button = object->GetComponent<HudUnitButton>();
        if (button && button->cost) button->cost->SetText(std::to_string(data->GetCost(true)));
    }
}

// A press while time is paused or slowed is dropped, not kept for later. Otherwise the sound plays
// whatever QueueUnit did with the request, and UpdateHud shows a change of gold at once instead of
// at the next FrameStep.
void Hud::Build(UnitType kind) {
    if (!OrdersAllowed()) return;
    if (Team* team = UserTeam()) team->QueueUnit(kind);
    UnitBuildSound();
    UpdateHud();
}

// These wrappers take no argument so that Register can offer each kind as a method of its own
// name.
void Hud::BuildMiner() { Build(UnitType::MINER); }
void Hud::BuildRivorezura() { Build(UnitType::RIVOREZURA); }
void Hud::BuildArcher() { Build(UnitType::ARCHER); }
void Hud::BuildVuvivazu() { Build(UnitType::VUVIVAZU); }
void Hud::BuildVeveroro() { Build(UnitType::VEVERORO); }
void Hud::BuildGiant() { Build(UnitType::GIANT); }

void Hud::UnitBuildSound() {
    SoundManager::PlayRandomSound("UnitCreate", SoundManager::CameraPosition(), BUILD_SOUND_VOLUME, false, 0,
                                  SoundManager::MIXER_GROUP::UI);
}

// The listener runs when the toggle goes off as well, so the method reads isOn and ignores its
// argument: only switching on gives the order. The sound comes last in the chain and plays only
// when the team reports success. Defend and Garrison work the same way.
void Hud::Attack(bool) {
    Team* team = UserTeam();
    if (team && attackButton && attackButton->isOn && team->Attack()) PlayStanceSound("Attack");
}

void Hud::Defend(bool) {
    Team* team = UserTeam();
    if (team && defendButton && defendButton->isOn && team->Defend()) PlayStanceSound("Defend");
}

void Hud::Garrison(bool) {
    Team* team = UserTeam();
    if (team && garrisonButton && garrisonButton->isOn && team->Garrison()) PlayStanceSound("ManTheFort");
}

void Hud::ShowPauseMenu() {
    if (pauseMenu && !pauseMenu->ActiveSelf()) pauseMenu->SetActive(true);
}

void Hud::ActivateUnitControls(UnitType kind) {
    // The default for kinds without a branch below, such as GIANT. A kind that has a branch but
    // whose panel is unset gets no panel at all, not this one.
    Controls* chosen = rivorezuraControls.Get();
    if (kind == UnitType::ARCHER) chosen = archerControls.Get();
    else if (kind == UnitType::VUVIVAZU) chosen = vuvivazuControls.Get();
    else if (kind == UnitType::VEVERORO) chosen = veveroroControls.Get();
    else if (kind == UnitType::MINER) chosen = minerControls.Get();
    ShowOnlyPanel(chosen);
}

void Hud::HideUnitControls() { ShowOnlyPanel(nullptr); }

// Keeps at most one of the five panels open; null closes them all. A chosen panel that is already
// open is left alone, so choosing another unit of the same kind does not switch it off and on
// again.
void Hud::ShowOnlyPanel(Controls* chosen) {
    const Controls* panels[] = {rivorezuraControls.Get(), minerControls.Get(), vuvivazuControls.Get(),
                                archerControls.Get(), veveroroControls.Get()};
    for (const Controls* panel : panels)
        if (panel && panel != chosen && panel->Owner().ActiveSelf()) panel->Owner().SetActive(false);
    if (chosen && !chosen->Owner().ActiveSelf()) chosen->Owner().SetActive(true);
    // Set even when the panel was already open, so currentControls always matches the last choice,
    // null included.
    currentControls = chosen;
}

void Hud::HideAll() {
    // Only the direct children are switched off. The Hud's own object stays as it is, so FrameStep
    // can go on updating texts and toggles that are hidden.
    for (engine::GameObject* child : Owner().GetTransform().Children()) child->SetActive(false);
}

// The order of unitBuildButtons matters: UpdateHudForLockedUnits pairs it by index with
// BUILD_ORDER, and Start takes index 1 for the button with the level's own picture. Reordering the
// list in the data without BUILD_ORDER would put costs and visibility on the wrong buttons.
void Hud::Register(engine::TypeRegistry& registry) {
    registry.Add<Hud>("Hud")
        .Field("gold", &Hud::gold, "the gold counter's text")
        .Field("population", &Hud::population, "the population counter's text")
        .Field("rivorezuraControls", &Hud::rivorezuraControls, "panel for every kind without its own")
        .Field("minerControls", &Hud::minerControls, "panel for a selected miner")
        .Field("vuvivazuControls", &Hud::vuvivazuControls, "panel for a selected spearman")
        .Field("archerControls", &Hud::archerControls, "panel for a selected archer")
        .Field("veveroroControls", &Hud::veveroroControls, "panel for a selected mage")
        .Field("startOfGameScroll", &Hud::startOfGameScroll, "the briefing scroll")
        .Field("pauseMenu", &Hud::pauseMenu, "the pause screen (PauseMenu)")
        .Field("unitUnlockedMenu", &Hud::unitUnlockedMenu, "the unit-unlocked screen")
        .Field("winScreen", &Hud::winScreen, "the win screen (WinMenu)")
        .Field("defeatScreen", &Hud::defeatScreen, "the campaign defeat screen")
        .Field("endlessDeadsDefeatScreen", &Hud::endlessDeadsDefeatScreen, "the endless defeat screen")
        .Field("unitBuildButtons", &Hud::unitBuildButtons,
               "six build buttons: MINER, RIVOREZURA, ARCHER, VUVIVAZU, VEVERORO, GIANT")
        .Field("deselectButton", &Hud::deselectButton, "hands the selected unit back to its behaviour")
        .Field("selectedUnit", &Hud::selectedUnit, "shown while a unit is under direct control")
        .Field("attackButton", &Hud::attackButton, "stance toggle")
        .Field("defendButton", &Hud::defendButton, "stance toggle")
        .Field("garrisonButton", &Hud::garrisonButton, "stance toggle")
        .Field("goldAnimator", &Hud::goldAnimator, "gold counter; trigger \"NotEnough\" flashes it")
        .Field("populationAnimator", &Hud::populationAnimator, "population counter; trigger \"NotEnough\"")
        .Field("inventoryHud", &Hud::inventoryHud, "the spell bar")
        .Field("swipeAnimation", &Hud::swipeAnimation, "a lesson's swipe hint")
        .Field("skipTutorialButton", &Hud::skipTutorialButton, "a lesson's skip button")
        .Field("tapPrompt", &Hud::tapPrompt, "a lesson's tap prompt")
        .Field("personalityMessage", &Hud::personalityMessage, "the opponent's speech bubble")
        .Field("restartButton", &Hud::restartButton, "hidden in tournament mode")
        .Method("UpdateHud", &Hud::UpdateHud)
        .Method("UpdateHudForLockedUnits", &Hud::UpdateHudForLockedUnits)
        .Method("BuildMiner", &Hud::BuildMiner)
        .Method("BuildRivorezura", &Hud::BuildRivorezura)
        .Method("BuildArcher", &Hud::BuildArcher)
        .Method("BuildVuvivazu", &Hud::BuildVuvivazu)
        .Method("BuildVeveroro", &Hud::BuildVeveroro)
        .Method("BuildGiant", &Hud::BuildGiant)
        .Method("UnitBuildSound", &Hud::UnitBuildSound)
        .Method("ShowPauseMenu", &Hud::ShowPauseMenu)
        .Method("HideUnitControls", &Hud::HideUnitControls)
        .Method("HideAll", &Hud::HideAll);
}

} // namespace game
