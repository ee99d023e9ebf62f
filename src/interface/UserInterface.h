#pragma once
// The match's touch and mouse input for choosing the unit the user drives
// (UserInterface::instance while a match scene with its interface runs). While no
// unit is selected it tells a tap on the battlefield from a swipe that scrolls it
// and selects the nearest friendly unit under a tap; while one is selected it keeps
// the HUD's panel for its kind shown, lets the camera follow it (or the arrow the
// archer panel follows), and hands it back to its behaviour when it dies, when the
// match ends, on the deselect button or on a double tap. It also keeps the two
// selection stars over each side's driven unit and, in the editor only, carries the
// development keys of a match.
//
// Match code reads UnitSelected: the user's unit under direct control, or null.
#include "core/Unit.h"
#include "engine/input/Input.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

namespace engine { class GameObject; class TypeRegistry; }

namespace game {

class Team;

class UserInterface : public engine::Component {
public:
    /// Taps on the battlefield closer together than this (game seconds) release the unit.
    static constexpr double DOUBLE_TAP_TIME = 0.6;
    /// A tap selects the nearest friendly unit closer than this (world units, depth ignored).
    static constexpr float SELECTION_RADIUS = 2.0f;
    /// A touch moving faster than this (world units per second) is a swipe, not a tap.
    static constexpr float SWIPE_SPEED = 5.0f;
    /// A selected archer facing the enemy is followed this far ahead of it.
    static constexpr float ARCHER_LOOK_AHEAD = 2.2f;
    /// lastTapTime when there was no tap to pair with.
    static constexpr double NO_TAP = -1e9;

    /// Always false: while false the current panel's knob eases back to its rest.
    bool isJoystickTouch = false;
    static inline UserInterface* instance = nullptr;
    bool isScreenMoveSwipe = false; ///< a touch of the current gesture moved as a swipe
    /// Game time of the last pointer-up on the battlefield while a unit was selected
    /// (a tap; the release of an archer's shot is none).
    double lastTapTime = NO_TAP;
    bool debugKeyDown = false; ///< a development key acted; waits until no key is held
    bool isUnitSelectionEnabled = true;  ///< a scripted level may stop taps from selecting
    bool isCameraMovementEnabled = true; ///< false: no touch counts as a battlefield touch
    bool isNonUiTouch = false;           ///< this frame's touches count as battlefield touches

    Unit* UnitSelected() const;
    /// Also sets the user's Team::UnitSelected (which moves the unit's star); null
    /// hands the unit back to its behaviour.
    void SetUnitSelected(Unit* unit);
    /// The user's directly controlled unit, or null when there is no interface.
    static Unit* Selected() { return instance ? instance->UnitSelected() : nullptr; }

    void OnCreate() override;
    /// Switches off the mouse made from touches and hides both stars.
    void Start() override;
    /// Releases the unit once the match has a winner, runs the unselected-touch step,
    /// eases the knob home and moves the stars. Nothing while paused.
    void FrameStep() override;
    /// The camera follow, after every frame hook. Nothing while paused or unselected.
    void LateFrameStep() override;
    /// Shows the HUD's badge while a unit is selected, releases a dead or vanished
    /// unit, keeps its kind's panel shown; without a unit, the development keys.
    void PhysicsStep() override;
    void OnDestroy() override;

    /// The HUD's deselect button.
    void DeselectUnit();
    /// Bound to the pointer-up of the battlefield's scroll view: a second tap within
    /// DOUBLE_TAP_TIME releases the unit (and selects another under the finger). The
    /// pointer that looses the selected archer's arrow is not a tap.
    void PointerUpOnScrollView();
    /// Selects the nearest friendly unit (statues aside) within SELECTION_RADIUS of
    /// touch 0 when it ends in this frame (the mouse's touch, at the release, on the
    /// desktop), or of the mouse when its left button went down while it makes no
    /// touch; unless selection is off or a unit is already selected.
    void CheckForTouchOnUnit();
    /// Keeps `star` over the side's driven unit, or hidden and parked when none.
    static void UpdateStar(engine::GameObject* star, const Team* team);
    void UpdateCamera();
    /// The editor's development keys (spawns, gold, the enemy's stance, clearing a
    /// side, an instant win). Without the editor flag no key does anything.
    void DebugControls();
    /// The touch began over an interface element that is not the battlefield itself.
    static bool WasJustADamnedButton(const engine::Touch& touch);
    /// The pointer is over the HUD: over an element that takes pointers other than
    /// the battlefield's own scroll view (which lies under the whole screen).
    static bool IsOverInterface(int fingerId, engine::Vec2 screen);

    static void Register(engine::TypeRegistry& registry);

private:
    void UnselectedTouch();
    /// Empties a side's build queue (its per-kind counts and the population its
    /// entries held too) and kills every unit of it except the statue.
    static void ClearSide(Team& team);

    engine::Handle<Unit> unitSelected;
};

} // namespace game
