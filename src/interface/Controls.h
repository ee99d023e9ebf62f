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
// its animator's first layer is in the state "Pressed".
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Math.h"

namespace engine { class GameObject; class Image; class TypeRegistry; }

namespace game {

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

    /// The knob never leaves this distance (local units) from its origin.
    static constexpr float JOYSTICK_RADIUS = 75.0f;
    /// The second sector of a gesture must follow the first within this (game seconds).
    static constexpr double GESTURE_WINDOW = 0.7;

    void Start() override;
    void OnEnable() override;
    void PhysicsStep() override;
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

protected:
    /// The button's animator is in "Pressed" on its first layer.
    static bool IsHeld(const engine::GameObject* button);
    /// Moves the knob under a touch in screen pixels, at most JOYSTICK_RADIUS from
    /// the current panel's origin; answers the unclamped offset.
    engine::Vec3 MoveJoystickTo(engine::Vec2 screenPosition, bool firstFrame);
};

} // namespace game
