/*
 * Turns battlefield touches into unit selection and keeps the stars, the joystick knob and the
 * camera in line with it. FrameStep handles taps while no unit is selected, and
 * PointerUpOnScrollView handles double taps while one is; both pick the unit through
 * CheckForTouchOnUnit. LateFrameStep moves the camera toward the selection, and PhysicsStep drops
 * a dead unit and switches the control panel. Selection changes go through SetUnitSelected,
 * because the friendly team holds the selection as well.
 */
#include "interface/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Game.h"
#include "core/Team.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "interface/ArcherControls.h"
#include "interface/Controls.h"
#include "interface/Hud.h"
#include "interface/PointerUpCall.h"

namespace game {

namespace {

// A share of the remaining gap covered per frame, not a speed or a time: a knob 100 units from
// home is 90 away after one frame and 81 after two. CAMERA_BLEND and STAR_BLEND are used in the
// same way.
constexpr float KNOB_RETURN = 0.1f;
constexpr float CAMERA_BLEND = 0.1f;
constexpr float CAMERA_SET_BLEND = 0.6f;
constexpr float STAR_BLEND = 0.5f;
constexpr float STAR_OVER_HEALTH_BAR = 0.5f;
constexpr float STAR_OVER_UNIT = 1.9f;
const engine::Vec3 STAR_PARKING{0, 10, 0};
constexpr int32_t DEBUG_GOLD = 500;

// Tests for exactly 0, so slowed time does not count as paused.
bool Paused() { return engine::Time::TimeScale() == 0.0f; }

Team* FriendlyTeam() { return Game::instance ? Game::instance->friendlyTeam.get() : nullptr; }
Team* EnemyTeam() { return Game::instance ? Game::instance->enemyTeam.get() : nullptr; }

bool LastFrame(const engine::Touch& touch) {
    return touch.phase == engine::TouchPhase::ENDED || touch.phase == engine::TouchPhase::CANCELED;
}

/// Whether the left button also makes a touch (the desktop's way).
bool MouseActsAsTouch() {
    const engine::InputSystem* input = engine::InputSystem::Current();
    return input && input->MouseActsAsTouch();
}

/// Touch 0 ends in this frame, or the left mouse button went down in it. A mouse
/// that acts as a touch selects by its touch, at the release: a press that becomes
/// a drag of the field must not have taken a unit already.
bool SelectionMoment() {
    const std::vector<engine::Touch>& touches = engine::Input::Touches();
    // Only the first touch in the list counts; the release of a second finger selects nothing.
    return (!touches.empty() && touches.front().phase == engine::TouchPhase::ENDED) ||
           (engine::Input::GetMouseButtonDown(0) && !MouseActsAsTouch());
}

struct DebugSpawn {
    engine::KeyCode key;
    UnitType kind;
};
constexpr DebugSpawn DEBUG_SPAWNS[] = {
    {engine::KeyCode::DIGIT_1, UnitType::RIVOREZURA}, {engine::KeyCode::DIGIT_2, UnitType::ARCHER},
    {engine::KeyCode::DIGIT_3, UnitType::VUVIVAZU},   {engine::KeyCode::DIGIT_4, UnitType::VEVERORO},
    {engine::KeyCode::DIGIT_5, UnitType::GIANT},      {engine::KeyCode::DIGIT_6, UnitType::GIANT_BOSS},
};

} // namespace

Unit* UserInterface::UnitSelected() const { return unitSelected.Get(); }

// UpdateStar reads the team's selection while the controls and the camera read unitSelected, so
// setting only one of them would leave the star on another unit. Null deselects.
void UserInterface::SetUnitSelected(Unit* unit) {
    if (Team* team = FriendlyTeam()) team->SetUnitSelected(unit);
    unitSelected.Reset(unit);
}

void UserInterface::OnCreate() { instance = this; }

void UserInterface::Start() {
    instance = this;
    // The battlefield reads touches alone: a finger must not also click as the mouse.
    engine::Input::SetSimulateMouseWithTouches(false);
    if (Game::instance) {
        if (engine::GameObject* star = Game::instance->star.Get()) star->SetActive(false);
        if (engine::GameObject* star = Game::instance->enemyStar.Get()) star->SetActive(false);
    }
}

void UserInterface::OnDestroy() {
    // Only the current instance undoes the setup, so an older one destroyed after its successor
    // has started does not clear the successor's pointer or mouse setting.
    if (instance == this) {
        instance = nullptr;
        engine::Input::SetSimulateMouseWithTouches(true);
    }
}

// --- Frame ------------------------------------------------------------------------

void UserInterface::FrameStep() {
    if (Paused()) return;
    // Once a side has won, no unit may stay under control. The selection is tested anew on the
    // next line, so touches are handled as unselected in this same frame.
    if (Game::instance && Game::instance->winningTeam && UnitSelected()) SetUnitSelected(nullptr);
    if (!UnitSelected()) UnselectedTouch();

    Hud* hud = Hud::instance;
    Controls* panel = hud ? hud->currentControls : nullptr;
    // The knob drifts home only while no touch holds the joystick.
    if (!isJoystickTouch && panel && panel->joystick) {
        engine::Transform& knob = panel->joystick->GetTransform();
        knob.SetLocalPosition(engine::math::Lerp(knob.LocalPosition(), panel->joystickOrigin, KNOB_RETURN));
    }

    if (Game::instance) {
        UpdateStar(Game::instance->star.Get(), FriendlyTeam());
        UpdateStar(Game::instance->enemyStar.Get(), EnemyTeam());
    }
}

// Judges a tap by two flags that live across frames: isNonUiTouch says that a touch counts for the
// field, isScreenMoveSwipe that it moved too fast to be a tap. The loop settles both before the
// selection test reads them.
void UserInterface::UnselectedTouch() {
    if (Hud::instance) Hud::instance->HideUnitControls();
    const engine::Camera* camera = engine::Camera::Main();
    const std::vector<engine::Touch>& touches = engine::Input::Touches();
    for (const engine::Touch& touch : touches) {
        // With isCameraMovementEnabled off, each touch takes this branch and clears the flag,
        // which holds back selection by touch as well, except in the editor.
        if ((touch.phase == engine::TouchPhase::BEGAN && WasJustADamnedButton(touch)) || !isCameraMovementEnabled) {
            isNonUiTouch = false;
            continue;
        }
        // An ending touch does not raise the flag, so its release is judged by what earlier frames
        // found.
        if (!LastFrame(touch)) isNonUiTouch = true;
        if (engine::Time::DeltaTime() == 0.0f || !camera) continue;
        // Subtracting the projected screen origin cancels the camera's own position and leaves the
        // movement in world units. If 100 pixels span one unit, 50 pixels in 0.1 s are 0.5 / 0.1 =
        // 5 units per second.
        const float moved = camera->ScreenToWorldPoint({touch.deltaPosition, 0}).x -
                            camera->ScreenToWorldPoint({0, 0, 0}).x;
        if (touch.phase == engine::TouchPhase::MOVED && touch.deltaTime != 0.0f &&
            std::fabs(moved) / touch.deltaTime > SWIPE_SPEED)
            isScreenMoveSwipe = true;
    }
    if (engine::Application::IsEditor()) isNonUiTouch = true;
    if (isNonUiTouch && !isScreenMoveSwipe && SelectionMoment()) {
        SetUnitSelected(nullptr);
        CheckForTouchOnUnit();
    }
    // A swipe spoils only its own release; the next gesture starts clean.
    for (const engine::Touch& touch : touches)
        if (touch.phase == engine::TouchPhase::BEGAN || touch.phase == engine::TouchPhase::ENDED)
            isScreenMoveSwipe = false;
}

bool UserInterface::IsOverInterface(int fingerId, engine::Vec2 screen) {
    const engine::EventSystem* events = engine::EventSystem::Current();
    if (!events || !events->IsPointerOverInterface(fingerId)) return false;
    // The battlefield's scroll view takes pointers under the whole HUD; it is the
    // field, not a button.
    const engine::Graphic* hit = events->Raycast(screen);
    if (!hit) return false;
    const engine::ScrollRect* field = Game::instance ? Game::instance->backgroundScrollRect.Get() : nullptr;
    // Without a known field, any graphic that was hit counts as interface.
    if (!field) return true;
    // Walks up from the graphic that was hit: anything placed below the scroll view counts as the
    // field too, so a button put there would not hold back a selection.
    for (const engine::GameObject* object = &hit->Owner(); object; object = object->Parent())
        if (object == &field->Owner()) return false;
    return true;
}

bool UserInterface::WasJustADamnedButton(const engine::Touch& touch) {
    return IsOverInterface(touch.fingerId, touch.position);
}

void UserInterface::CheckForTouchOnUnit() {
    // The conditions are tested here again because the method is also registered by name and
    // called from PointerUpOnScrollView, where UnselectedTouch's tests have not run.
    if (!isUnitSelectionEnabled || UnitSelected() || !SelectionMoment()) return;
    Team* team = FriendlyTeam();
    const engine::Camera* camera = engine::Camera::Main();
    if (!team || !camera) return;
    const std::vector<engine::Touch>& touches = engine::Input::Touches();
    const engine::Vec2 screen = touches.empty() ? engine::Input::MousePosition() : touches.front().position;
    const engine::Vec2 world = camera->ScreenToWorldPoint({screen, 0}).XY();

    Unit* nearest = nullptr;
    // Starting at the radius makes this both the limit and the best distance so far. The
    // comparison is strict, so a unit exactly on the radius is not taken, and of two equally near
    // units the first in the list wins.
    float nearestDistance = SELECTION_RADIUS;
    for (Unit* unit : team->units) {
        if (!unit || unit->type == UnitType::STATUE) continue;
        const float distance = engine::Vec2::Distance(unit->Owner().GetTransform().Position().XY(), world);
        if (distance < nearestDistance) {
            nearest = unit;
            nearestDistance = distance;
        }
    }
    if (!nearest) return;
    // The selection is in place before the unit is told, so SelectedUnit can already rely on it.
    SetUnitSelected(nearest);
    nearest->SelectedUnit();
}

void UserInterface::PointerUpOnScrollView() {
    if (!UnitSelected()) return;
    // A shot's release is no tap, and it breaks up a pair of taps around it.
    const ArcherControls* archer = Hud::instance ? Hud::instance->archerControls.Get() : nullptr;
    if (archer && archer->IsShootingPointer(PointerUpCall::CurrentPointer())) {
        lastTapTime = NO_TAP;
        return;
    }
    const double now = engine::Time::time();
    if (now - lastTapTime < DOUBLE_TAP_TIME) {
        // Deselecting comes first because CheckForTouchOnUnit does nothing while a unit is
        // selected. A double tap therefore switches to the unit nearest the finger, or leaves none
        // selected when none is in reach.
        SetUnitSelected(nullptr);
        CheckForTouchOnUnit();
    }
    // Stored after a double tap too, so a third quick tap with a unit selected forms another pair
    // with the second.
    lastTapTime = now;
}

void UserInterface::DeselectUnit() { SetUnitSelected(nullptr); }

// --- Stars and camera -----------------------------------------------------------------

void UserInterface::UpdateStar(engine::GameObject* star, const Team* team) {
    if (!star || !team) return;
    // Asks the team, not unitSelected, so the same code serves the enemy's star.
    Unit* unit = team->UnitSelected();
    engine::Transform& transform = star->GetTransform();
    if (!unit) {
        if (star->ActiveSelf()) star->SetActive(false);
        // The hidden star waits at a fixed point, from which it flies to the next selected unit,
        // covering half the gap per frame: from y = 10 toward y = 2 it stands at 6, then 4, then
        // 3.
        transform.SetPosition(STAR_PARKING);
        return;
    }
    if (!star->ActiveSelf()) star->SetActive(true);
    const engine::Vec3 at = unit->Owner().GetTransform().Position();
    if (auto* renderer = star->GetComponentInChildren<engine::Renderer>(true))
        renderer->sortingOrder = Game::layerOrder(at.y);
    engine::Vec3 target{at.x, at.y + STAR_OVER_UNIT, at.y};
    // The health bar gives a closer anchor than the fixed height over the unit, but z stays the
    // unit's y, so the star keeps the unit's depth.
    if (const HealthBar* bar = unit->healthBar.Get()) {
        const engine::Vec3 b = bar->Owner().GetTransform().Position();
        target = {b.x, b.y + STAR_OVER_HEALTH_BAR, at.y};
    }
    transform.SetPosition(engine::math::Lerp(transform.Position(), target, STAR_BLEND));
}

void UserInterface::LateFrameStep() {
    if (Paused() || !UnitSelected()) return;
    UpdateCamera();
}

void UserInterface::UpdateCamera() {
    Unit* unit = UnitSelected();
    engine::Camera* camera = engine::Camera::Main();
    if (!unit || !camera || !Game::instance) return;
    float target = unit->Owner().GetTransform().Position().x;
    const ArcherControls* archer = Hud::instance ? Hud::instance->archerControls.Get() : nullptr;
    // An arrow to follow goes before the unit itself, and the look-ahead then does not apply.
    if (const engine::GameObject* arrow = archer ? archer->ArrowToFollow() : nullptr) {
        target = arrow->GetTransform().Position().x;
    } else if (unit->type == UnitType::ARCHER) {
        const Team* team = FriendlyTeam();
        // An archer facing its side's way is viewed with ARCHER_LOOK_AHEAD added; one turned back
        // has the camera aim at its own x. The comparison is exact, so directionFacing has to hold
        // the same whole value as the team's direction.
        if (team && unit->directionFacing == static_cast<float>(team->direction)) target += ARCHER_LOOK_AHEAD;
    }
    const float x = camera->Owner().GetTransform().Position().x;
    // Moves a tenth of the way from the camera's present x: at 10 with a target of 20 it asks for
    // 11.
    Game::instance->SetCameraPosition(engine::math::Lerp(x, target, CAMERA_BLEND), CAMERA_SET_BLEND);
}

// --- Physics step and development keys -------------------------------------------------

void UserInterface::PhysicsStep() {
    Unit* unit = UnitSelected();
    // A unit that died or was switched off is dropped here, and the local pointer is cleared too,
    // so the rest of this step already acts as if none were selected.
    if (unit && (unit->IsDead() || !unit->Owner().ActiveInHierarchy())) {
        SetUnitSelected(nullptr);
        unit = nullptr;
    }
    Hud* hud = Hud::instance;
    // Compared first, so SetActive is called only when the state has to change.
    if (hud && hud->selectedUnit && hud->selectedUnit->ActiveSelf() != (unit != nullptr))
        hud->selectedUnit->SetActive(unit != nullptr);
    if (unit) {
        if (hud) hud->ActivateUnitControls(unit->type);
    } else {
        // The development keys are read only while no unit is selected.
        DebugControls();
    }
}

void UserInterface::ClearSide(Team& team) {
    // Takes the queued units back out of the population, which has to happen before the queue is
    // cleared. The result stops at 0: 3 less an entry of 4 gives 0.
    for (const Team::UnitBuildQueue& entry : team.buildQueue)
        team.population = std::max(0, team.population - entry.population);
    team.buildQueue.clear();
    for (auto& count : team.numberOfUnitsInBuildQueues) count.second = 0;

    // Killing takes a unit out of the side's list: collect first.
    std::vector<Unit*> doomed;
    // Statues are left out, so clearing a side does not bring its statue down.
    for (Unit* unit : team.units)
        if (unit && unit->type != UnitType::STATUE) doomed.push_back(unit);
    for (Unit* unit : doomed) unit->Kill(false, 1, false);
}

void UserInterface::DebugControls() {
    if (!engine::Application::IsEditor()) return;
    // One press acts once: GetKey stays true while a key is down, so after a key has acted,
    // nothing more happens until no key is held.
    if (debugKeyDown) {
        if (engine::Input::AnyKey()) return;
        debugKeyDown = false;
    }
    Team* friendly = FriendlyTeam();
    Team* enemy = EnemyTeam();
    if (!friendly || !enemy) return;
    // Sets the latch as it reports a key. The latch is tested only at the top, so several keys
    // found down in the same step all take effect.
    const auto held = [this](engine::KeyCode key) {
        const bool down = engine::Input::GetKey(key);
        if (down) debugKeyDown = true;
        return down;
    };
    for (const DebugSpawn& spawn : DEBUG_SPAWNS)
        if (held(spawn.key)) enemy->BuildUnit(spawn.kind, true);
    if (held(engine::KeyCode::G)) friendly->gold += DEBUG_GOLD;
    if (held(engine::KeyCode::U)) enemy->stance = Team::Stance::ATTACK;
    if (held(engine::KeyCode::I)) enemy->stance = Team::Stance::DEFEND;
    if (held(engine::KeyCode::O)) enemy->stance = Team::Stance::GARRISON;
    if (held(engine::KeyCode::K)) ClearSide(*friendly);
    if (held(engine::KeyCode::L)) ClearSide(*enemy);
    if (held(engine::KeyCode::N) && Game::instance) Game::instance->Win();
}

void UserInterface::Register(engine::TypeRegistry& registry) {
    registry.Add<UserInterface>("UserInterface")
        .Field("isUnitSelectionEnabled", &UserInterface::isUnitSelectionEnabled, "taps may select a unit")
        .Field("isCameraMovementEnabled", &UserInterface::isCameraMovementEnabled,
               "touches may count as battlefield touches")
        .Method("DeselectUnit", &UserInterface::DeselectUnit)
        .Method("PointerUpOnScrollView", &UserInterface::PointerUpOnScrollView)
        .Method("CheckForTouchOnUnit", &UserInterface::CheckForTouchOnUnit);
}

} // namespace game
