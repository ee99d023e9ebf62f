#pragma once
// The on-screen panel that drives the user's selected unit (UserInterface::UnitSelected):
// a virtual joystick in the lower-left quarter, an attack and a block button, the
// quarter-circle joystick gestures (the swordsman's jump attack, the spearman's
// throw), the mage's two cooldown fills, and on the desktop the keys W A S D,
// Space, Q and F. The display holds four panels of this class and one ArcherControls;
// Hud::ActivateUnitControls shows the one for the selected kind. One behaviour,
// branching on the selected unit's kind, drives them all.
//
// The buttons report their state through their animators: a button is held while
// its animator's first layer is in the state "Pressed" (engine::Selectable sets the
// animator's bool "Pressed" while a pointer holds it). A panel may name widgets
// shown only on touch screens (the joystick) and only where keys drive the unit
// (key hints); each is shown or hidden when the panel is enabled.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Math.h"

namespace engine { class GameObject; class Image; class TypeRegistry; }

namespace game {

class Unit;

class Controls : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> joystick;     ///< the knob, child of the joystick's area
    engine::ObjectRef<engine::GameObject> attackButton; ///< its animator tells whether it is held
    engine::ObjectRef<engine::GameObject> blockButton;
    engine::Vec3 joystickOrigin{};             ///< the knob's local position at start (its rest)
    engine::Vec3 joystickCurrentTouchOrigin{}; ///< screen position where the latest joystick touch began
    bool primaryButtonIsDown = false;   ///< attack (block for a miner)
    bool secondaryButtonIsDown = false; ///< block (attack for a miner)
    engine::ObjectRef<engine::Image> primaryCooldown, secondaryCooldown; ///< the mage's fills
    /// Game times at which the joystick last pointed into a gesture sector; 0 at
    /// first and after a gesture fired.
    double lastJoystickDownRightTime = 0, lastJoystickRightTime = 0;
    double lastJoystickDownLeftTime = 0, lastJoystickLeftTime = 0;
    bool isTouchingJoystick = false; ///< a touch is on the joystick's quarter this frame
    std::vector<engine::ObjectRef<engine::GameObject>> touchOnly; ///< shown on touch screens only
    std::vector<engine::ObjectRef<engine::GameObject>> keysOnly;  ///< shown where keys drive the unit

    /// The knob never leaves this distance (local units) from its origin.
    static constexpr float JOYSTICK_RADIUS = 75.0f;
    /// The second sector of a gesture must follow the first within this (game seconds).
    static constexpr double GESTURE_WINDOW = 0.7;
    /// The animator state of a held button.
    static constexpr const char* PRESSED_STATE = "Pressed";

    /// Takes the knob's rest position.
    void Start() override;
    /// Both button flags off; the platform's widgets shown; the guard button hidden
    /// for kinds without a guard (giants, the healer). Decided only here.
    void OnEnable() override;
    /// Reads the buttons from their animators, then runs the unit: by the joystick on
    /// touch screens, else by the keys (W A S D, Q, Space, F). Movement only at or in
    /// front of the unit's own wall; the actions wherever it stands.
    void PhysicsStep() override;
    /// The mage's cooldown fills, and on touch screens the buttons' actions, the
    /// gestures and the knob under a finger in the lower-left quarter. Not while paused.
    void FrameStep() override;

    /// Bound to the buttons; empty, the buttons report through their animators.
    void PrimaryButton(bool isDown);
    void SecondaryButton(bool isDown);
    /// A quarter-circle gesture has just been completed with the primary button held
    /// (consumes it).
    bool IsFireBall();
    /// Records when the knob's offset `dir` points into a gesture sector.
    void DetectJoystickPositions(engine::Vec3 dir);

    static void Register(engine::TypeRegistry& registry);

    /// W A S D as a unit vector (A beats D, S beats W); zero when none is held.
    static engine::Vec2 KeyDirection();
    /// Below half the screen's width and half its height, each in whole pixels.
    static bool InLowerLeftQuarter(engine::Vec2 screen);

protected:
    /// The button (active) has an animator in "Pressed" on its first layer.
    static bool IsHeld(const engine::GameObject* button);
    /// Shows touchOnly or keysOnly by the platform.
    void ShowForPlatform();
    /// The button flags from the buttons' animators (swapped for a miner).
    void ReadButtons(const Unit& unit);
    /// The knob's offset from the current panel's rest, at most 1 long.
    engine::Vec2 JoystickDirection() const;
    /// A miner mines the mine its behaviour holds; without one it blocks or attacks.
    static void MineOrElse(Unit& unit, bool blockOtherwise);
    /// Moves the knob under a touch in screen pixels, at most JOYSTICK_RADIUS from
    /// the current panel's origin; answers the unclamped offset.
    engine::Vec3 MoveJoystickTo(engine::Vec2 screenPosition, bool firstFrame);
};

} // namespace game
