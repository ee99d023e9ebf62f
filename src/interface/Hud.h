#pragma once
// The in-match display (Hud::instance while a match runs): the gold and population
// counters, one build button per buildable kind (HudUnitButton), the three stance
// toggles, the spell bar (HudInventory), the five direct-control panels, and the
// screens and prompts that the match, its level and scripted lessons show and hide.
//
// Orders given here act only while time runs at exactly 1: nothing is built behind
// the briefing, a pause, the shop, the end-of-match freeze or a slow-motion lesson.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "interface/FlyingRewardEffects.h"
#include "progress/Skin.h"

namespace engine { class Animator; class Button; class GameObject; class Text; class Toggle; class TypeRegistry; }

namespace game {

class ArcherControls;
class Controls;
class StartOfGameScroll;

class Hud : public engine::Component {
public:
    engine::ObjectRef<engine::Text> gold;       ///< the user's gold
    engine::ObjectRef<engine::Text> population; ///< "n/40", queued units included
    /// The direct-control panels: the swordsman's serves every kind without its own.
    engine::ObjectRef<Controls> rivorezuraControls, minerControls, vuvivazuControls;
    engine::ObjectRef<ArcherControls> archerControls;
    engine::ObjectRef<Controls> veveroroControls;
    /// The panel in use; null while no unit is selected.
    Controls* currentControls = nullptr;
    engine::ObjectRef<StartOfGameScroll> startOfGameScroll;
    static inline Hud* instance = nullptr;
    engine::ObjectRef<engine::GameObject> pauseMenu, unitUnlockedMenu, winScreen, defeatScreen,
        endlessDeadsDefeatScreen;
    /// Fixed order MINER, RIVOREZURA, ARCHER, VUVIVAZU, VEVERORO, GIANT; each object
    /// carries a Button and a HudUnitButton.
    std::vector<engine::ObjectRef<engine::GameObject>> unitBuildButtons;
    engine::ObjectRef<engine::Button> deselectButton;
    engine::ObjectRef<engine::GameObject> selectedUnit; ///< shown while a unit is under direct control
    engine::ObjectRef<engine::Toggle> attackButton, defendButton, garrisonButton;
    /// Trigger "NotEnough" when an order is refused for gold / for population.
    engine::ObjectRef<engine::Animator> goldAnimator, populationAnimator;
    engine::ObjectRef<engine::GameObject> inventoryHud; ///< the spell bar (HudInventory)
    engine::ObjectRef<engine::GameObject> swipeAnimation, skipTutorialButton, tapPrompt;
    engine::ObjectRef<engine::GameObject> personalityMessage;
    engine::ObjectRef<engine::GameObject> restartButton; ///< hidden in tournament mode
    /// The gem and item rewards of this match, installed in the shop's store.
    FlyingRewardEffects rewardEffects;

    /// The kinds of the build buttons, in their fixed order.
    static constexpr UnitType BUILD_ORDER[] = {UnitType::MINER,    UnitType::RIVOREZURA, UnitType::ARCHER,
                                               UnitType::VUVIVAZU, UnitType::VEVERORO,   UnitType::GIANT};

    /// Sets instance: the match controller's start-up (which runs first) reaches the
    /// display before the display's own start.
    void OnCreate() override;
    /// Hides the screens, the prompt and the panels, binds the stance toggles, hides
    /// the restart button in a tournament and puts the level's swordsman picture on
    /// its build button.
    void Start() override;
    /// Keeps the counters and the stance toggles in step with the side.
    void FrameStep() override;
    void OnDestroy() override;

    /// Gold, and population "n/40", of the user's side.
    void UpdateHud();
    /// Shows only the build buttons of the kinds the user's side may build, with
    /// costs; a kind without a template keeps its button hidden.
    void UpdateHudForLockedUnits();

    /// The build buttons' actions: an order of the kind (only at time scale 1),
    /// then the build sound, also when the order is refused.
    void BuildMiner();
    void BuildRivorezura();
    void BuildArcher();
    void BuildVuvivazu();
    void BuildVeveroro();
    void BuildGiant();
    void UnitBuildSound();

    /// The stance toggles' actions; the argument is not used, the toggle's own state is.
    void Attack(bool on);
    void Defend(bool on);
    void Garrison(bool on);

    /// Shows the pause screen (the pause button; the back key toggles it in Game).
    void ShowPauseMenu();

    /// Shows the panel for a kind (the swordsman's for kinds without their own), hides
    /// the others and makes it currentControls.
    void ActivateUnitControls(UnitType kind);
    /// Hides all five panels; currentControls becomes null.
    void HideUnitControls();
    /// Deactivates every direct child of the display.
    void HideAll();

    static void Register(engine::TypeRegistry& registry);

private:
    void Build(UnitType kind);
    /// Shows `chosen` (none: no panel), hides the other panels, makes it currentControls.
    void ShowOnlyPanel(Controls* chosen);
    int32_t shownGold = -1;
    int32_t shownPopulation = -1;
};

} // namespace game
