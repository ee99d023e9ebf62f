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
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "interface/ArcherControls.h"
#include "interface/Controls.h"
#include "interface/StartOfGameScroll.h"
#include "progress/CampaignData.h"

namespace game {

namespace {

constexpr const char* COST_CHILD = "Cost";
constexpr const char* CANCEL_CHILD = "Cancel";

/// The kinds that have a build button.
constexpr UnitType BUILDABLE[] = {UnitType::MINER,    UnitType::RIVOREZURA, UnitType::ARCHER,
                                  UnitType::VUVIVAZU, UnitType::VEVERORO,   UnitType::GIANT};

void Hide(engine::GameObject* object) {
    if (object) object->SetActive(false);
}

Team* UserTeam() { return Game::instance ? Game::instance->friendlyTeam.get() : nullptr; }

/// Orders act only while time runs at its normal pace (not paused, not in slow motion).
bool OrdersAllowed() { return engine::Time::TimeScale() == 1.0f; }

void PlayInterfaceSound(const char* sound) {
    const engine::Camera* camera = engine::Camera::Main();
    const engine::Vec3 at = camera ? camera->Owner().GetTransform().Position() : engine::Vec3{};
    SoundManager::PlayRandomSound(sound, at, 1.0f, false, 128, SoundManager::MIXER_GROUP::UI);
}

void SetShown(engine::GameObject* object, bool shown) {
    if (!object) return;
    if (object->ActiveSelf() != shown) object->SetActive(shown);
    if (auto* button = object->GetComponent<engine::Button>()) button->interactable = shown;
}

} // namespace

void Hud::OnCreate() { instance = this; }

void Hud::Start() {
    Hide(pauseMenu.Get());
    Hide(winScreen.Get());
    Hide(unitUnlockedMenu.Get());
    Hide(defeatScreen.Get());
    Hide(endlessDeadsDefeatScreen.Get());
    if (CampaignData::IsInTournamentMode()) Hide(restartButton.Get());

    auto bindStance = [this](engine::ObjectRef<engine::Toggle>& toggle, bool (Team::*order)(), const char* sound) {
        if (!toggle) return;
        toggle->onValueChanged.AddListener(this, [order, sound](bool on) {
            Team* team = UserTeam();
            if (team && on && (team->*order)()) PlayInterfaceSound(sound);
        });
    };
    bindStance(attackButton, &Team::Attack, "Attack");
    bindStance(defendButton, &Team::Defend, "Defend");
    bindStance(garrisonButton, &Team::Garrison, "ManTheFort");

    for (auto& ref : unitBuildButtons) {
        engine::GameObject* object = ref.Get();
        if (!object) continue;
        UnitType kind{};
        if (!engine::EnumFromName(object->Name(), kind)) {
            engine::Log::Warning("Hud: the build button \"", object->Name(), "\" names no unit kind");
            continue;
        }
        if (auto* button = object->GetComponent<engine::Button>())
            button->onClick.AddListener(this, [this, kind] {
                Team* team = UserTeam();
                if (!team || !OrdersAllowed()) return;
                PlayInterfaceSound("UnitCreate");
                team->QueueUnit(kind);
                UpdateHud();
            });
        engine::GameObject* cancel = object->FindChild(CANCEL_CHILD);
        if (auto* button = cancel ? cancel->GetComponent<engine::Button>() : nullptr)
            button->onClick.AddListener(this, [this, kind] {
                Team* team = UserTeam();
                if (!team || !OrdersAllowed()) return;
                PlayInterfaceSound("UnitBuild-Cancel");
                team->DeQueueUnit(kind);
                UpdateHud();
            });
    }
    UpdateHud();
}

void Hud::FrameStep() {
    Team* team = UserTeam();
    if (!team) return;
    if (team->gold != shownGold || team->GetPopulation() != shownPopulation) UpdateHud();

    // The stance toggles follow the side's stance, also when a level script sets it.
    const auto showStance = [](engine::ObjectRef<engine::Toggle>& toggle, bool on) {
        if (toggle && toggle->isOn != on) toggle->SetIsOn(on, false);
    };
    showStance(attackButton, team->stance == Team::Stance::ATTACK);
    showStance(defendButton, team->stance == Team::Stance::DEFEND);
    showStance(garrisonButton, team->stance == Team::Stance::GARRISON);

    // A build button's cancel shows while an order of its kind waits.
    for (auto& ref : unitBuildButtons) {
        engine::GameObject* object = ref.Get();
        if (!object || !object->ActiveSelf()) continue;
        UnitType kind{};
        if (!engine::EnumFromName(object->Name(), kind)) continue;
        const auto queued = team->numberOfUnitsInBuildQueues.find(kind);
        SetShown(object->FindChild(CANCEL_CHILD), queued != team->numberOfUnitsInBuildQueues.end() && queued->second > 0);
    }
}

void Hud::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Hud::UpdateHud() {
    Team* team = UserTeam();
    if (!team) return;
    shownGold = team->gold;
    shownPopulation = team->GetPopulation();
    if (goldText) goldText->SetText(std::to_string(shownGold));
    if (populationText)
        populationText->SetText(std::to_string(shownPopulation) + "/" + std::to_string(Game::POPULATION_LIMIT));
}

void Hud::UpdateHudForLockedUnits() {
    for (auto& ref : unitBuildButtons) {
        SetShown(ref.Get(), false);
        if (ref) SetShown(ref->FindChild(CANCEL_CHILD), false);
    }
    if (!Level::instance) return;
    for (UnitType kind : Level::instance->friendlyTeam.unitTypes) {
        bool buildable = false;
        for (UnitType b : BUILDABLE) buildable = buildable || b == kind;
        if (!buildable) continue;
        for (auto& ref : unitBuildButtons) {
            engine::GameObject* object = ref.Get();
            if (!object || object->Name() != engine::EnumName(kind)) continue;
            SetShown(object, true);
            engine::GameObject* costObject = object->FindChild(COST_CHILD);
            auto* cost = costObject ? costObject->GetComponent<engine::Text>() : nullptr;
            const Unit* data = Unit::GetUnitData(kind);
            if (cost) cost->SetText(data ? std::to_string(data->GetCost(true)) : std::string());
        }
    }
}

void Hud::ActivateUnitControls(UnitType kind) {
    Controls* chosen = rivorezuraControls.Get();
    if (kind == UnitType::ARCHER) chosen = archerControls.Get();
    else if (kind == UnitType::VUVIVAZU) chosen = vuvivazuControls.Get();
    else if (kind == UnitType::VEVERORO) chosen = veveroroControls.Get();
    else if (kind == UnitType::MINER) chosen = minerControls.Get();
    for (Controls* panel : {static_cast<Controls*>(rivorezuraControls.Get()), static_cast<Controls*>(minerControls.Get()),
                            static_cast<Controls*>(vuvivazuControls.Get()), static_cast<Controls*>(archerControls.Get()),
                            static_cast<Controls*>(veveroroControls.Get())})
        if (panel && panel != chosen && panel->Owner().ActiveSelf()) panel->Owner().SetActive(false);
    if (chosen && !chosen->Owner().ActiveSelf()) chosen->Owner().SetActive(true);
    currentControls = chosen;
}

void Hud::HideUnitControls() {
    for (Controls* panel : {static_cast<Controls*>(rivorezuraControls.Get()), static_cast<Controls*>(minerControls.Get()),
                            static_cast<Controls*>(vuvivazuControls.Get()), static_cast<Controls*>(archerControls.Get()),
                            static_cast<Controls*>(veveroroControls.Get())})
        if (panel && panel->Owner().ActiveSelf()) panel->Owner().SetActive(false);
    currentControls = nullptr;
}

void Hud::HideAll() {
    for (engine::GameObject* child : Owner().GetTransform().Children()) child->SetActive(false);
}

void Hud::Register(engine::TypeRegistry& registry) {
    registry.Add<Hud>("Hud")
        .Field("startOfGameScroll", &Hud::startOfGameScroll, "the briefing scroll")
        .Field("pauseMenu", &Hud::pauseMenu, "the pause menu")
        .Field("winScreen", &Hud::winScreen, "the win screen (WinMenu)")
        .Field("defeatScreen", &Hud::defeatScreen, "the campaign defeat screen")
        .Field("endlessDeadsDefeatScreen", &Hud::endlessDeadsDefeatScreen, "the endless defeat screen")
        .Field("unitUnlockedMenu", &Hud::unitUnlockedMenu, "the unit-unlocked menu")
        .Field("personalityMessage", &Hud::personalityMessage, "the opponent's message bubble")
        .Field("restartButton", &Hud::restartButton, "hidden in tournament mode")
        .Field("goldAnimator", &Hud::goldAnimator, "gold counter; trigger \"NotEnough\" flashes it")
        .Field("populationAnimator", &Hud::populationAnimator, "population counter; trigger \"NotEnough\"")
        .Field("attackButton", &Hud::attackButton, "stance toggle")
        .Field("defendButton", &Hud::defendButton, "stance toggle")
        .Field("garrisonButton", &Hud::garrisonButton, "stance toggle")
        .Field("goldText", &Hud::goldText, "the gold counter's text")
        .Field("populationText", &Hud::populationText, "the population counter's text")
        .Field("unitBuildButtons", &Hud::unitBuildButtons, "build buttons, each named after its kind")
        .Field("inventoryHud", &Hud::inventoryHud, "the spell bar")
        .Field("rivorezuraControls", &Hud::rivorezuraControls, "panel for every kind without its own")
        .Field("minerControls", &Hud::minerControls, "panel for a selected miner")
        .Field("vuvivazuControls", &Hud::vuvivazuControls, "panel for a selected spearman")
        .Field("archerControls", &Hud::archerControls, "panel for a selected archer")
        .Field("veveroroControls", &Hud::veveroroControls, "panel for a selected mage")
        .Field("deselectButton", &Hud::deselectButton, "hands the selected unit back to its behaviour")
        .Field("selectedUnit", &Hud::selectedUnit, "shown while a unit is under direct control")
        .Method("UpdateHud", &Hud::UpdateHud)
        .Method("HideAll", &Hud::HideAll);
}

} // namespace game
