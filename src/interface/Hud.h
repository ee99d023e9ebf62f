#pragma once
// The in-match display (Hud::instance while a match runs). This holds what the
// match controller and the sides use: the screens it shows and hides, the counters
// and their not-enough flashes, the stance toggles and the build buttons.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/Skin.h"

namespace engine { class Animator; class Button; class GameObject; class Text; class Toggle; class TypeRegistry; }

namespace game {

class ArcherControls;
class Controls;
class StartOfGameScroll;

class Hud : public engine::Component {
public:
    engine::ObjectRef<StartOfGameScroll> startOfGameScroll;
    engine::ObjectRef<engine::GameObject> pauseMenu, winScreen, defeatScreen, endlessDeadsDefeatScreen,
        unitUnlockedMenu, personalityMessage, restartButton;
    engine::ObjectRef<engine::Animator> goldAnimator, populationAnimator;
    engine::ObjectRef<engine::Toggle> attackButton, defendButton, garrisonButton;
    engine::ObjectRef<engine::Text> goldText, populationText;
    /// Build buttons, one per buildable kind, each an object named after its kind
    /// ("MINER", "RIVOREZURA" ...) with a child "Cost" text and a child "Cancel" button.
    std::vector<engine::ObjectRef<engine::GameObject>> unitBuildButtons;
    engine::ObjectRef<engine::GameObject> inventoryHud;
    /// The direct-control panels: the swordsman's serves every kind without its own.
    engine::ObjectRef<Controls> rivorezuraControls, minerControls, vuvivazuControls, veveroroControls;
    engine::ObjectRef<ArcherControls> archerControls;
    /// The panel in use; null while no unit is selected.
    Controls* currentControls = nullptr;
    engine::ObjectRef<engine::Button> deselectButton;
    engine::ObjectRef<engine::GameObject> selectedUnit; ///< shown while a unit is under direct control

    static inline Hud* instance = nullptr;

    void OnCreate() override;
    /// Hides the screens and wires the stance toggles and build buttons.
    void Start() override;
    /// Keeps the counters, stance toggles and cancel buttons in step with the side.
    void FrameStep() override;
    void OnDestroy() override;

    /// Gold, and population "n/40", of the user's side.
    void UpdateHud();
    /// Shows only the build buttons of the kinds the user's side may build, with costs.
    void UpdateHudForLockedUnits();
    /// Shows the panel for a kind (the swordsman's for kinds without their own), hides
    /// the others and makes it currentControls.
    void ActivateUnitControls(UnitType kind);
    /// Hides all five panels; currentControls becomes null.
    void HideUnitControls();
    /// Deactivates every direct child of the display.
    void HideAll();

    static void Register(engine::TypeRegistry& registry);

private:
    int32_t shownGold = -1;
    int32_t shownPopulation = -1;
};

} // namespace game
