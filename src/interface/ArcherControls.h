#pragma once
// The archer's control panel (kind ARCHER only): the bow is drawn like a slingshot,
// by touching the right part of the screen and dragging back (length sets the draw
// power, direction the aim) and lifting the finger shoots; the left part keeps the
// joystick. With a mouse, holding the left button draws gradually and aims at the
// pointer, releasing shoots. After a shot the arrow-camera button shows; while it is
// held the camera follows the last projectile the user's unit launched.
//
// A draw belongs to the finger (or mouse button) that started it, and a press that
// begins on the interface never draws. The arrow camera follows only while its
// button is held; while it follows, no draw starts and a pending one is not let go.
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "interface/Controls.h"

namespace engine { class Button; class LineRenderer; }

namespace game {

class Archer;

class ArcherControls : public Controls {
public:
    /// Share of the screen width, from the left, that belongs to the joystick.
    static constexpr float SCREEN_DIVIDE_RATIO = 0.35f;

    engine::ObjectRef<engine::LineRenderer> pullBackLine; ///< the drawn string
    engine::Vec3 attackButtonOrigin{};
    engine::Vec2 startDrawPosition{};
    engine::ObjectRef<engine::Button> arrowCam;
    /// The last projectile the user's unit launched (archer, spearman, thrower of the
    /// dead set it), or none.
    engine::Handle<engine::GameObject> arrow;
    bool arrowMouseDown = false; ///< the arrow-camera button is held
    bool isABowDraw = false;     ///< a touch draw is under way
    int drawFinger = 0;          ///< the finger of the touch draw
    bool isMouseDraw = false;    ///< the left button went down off the interface and is held
    /// The current draw's press came while the bow was still following through a
    /// shot: the player is shooting in quick succession.
    bool drawFollowsShot = false;

    /// Pixels a drag must be longer than to turn the archer.
    static constexpr float TURN_DRAG = 10.0f;
    /// Full draw at a drag of this share of the screen width.
    static constexpr float FULL_DRAW_SHARE = 0.2f;
    /// Draws start below this share of the screen height.
    static constexpr float DRAW_TOP_SHARE = 0.9f;

    /// The knob's and the attack button's rest; hides the string and the attack
    /// button; binds the arrow-camera button's pointer events.
    void Start() override;
    /// Hides the string; the arrow camera is let go and its button hidden.
    void OnEnable() override;
    /// Hides the string; the attack button goes back to its rest.
    void OnDisable() override;
    /// The arrow-camera button by the tracked projectile, the string after a shot,
    /// and movement (joystick or W A S D; no wall test, no actions).
    void PhysicsStep() override;
    /// The draw: by touches on touch screens, else by the mouse. Not while paused.
    void FrameStep() override;

    /// The arrow-camera button's pointer events.
    void OnPointerDown();
    void OnPointerUp();
    /// `arrow` while it exists and the arrow-camera button is held, else null.
    engine::GameObject* ArrowToFollow() const;
    /// The pointer `fingerId` (MOUSE_FINGER_ID for the mouse) holds this panel's draw
    /// and either the bow is drawn far enough that letting go looses an arrow or the
    /// press came during the last shot's follow-through: its release is a shot, not a
    /// tap on the field. A brief press from a resting bow, which only lowers it, is
    /// still a tap.
    bool IsShootingPointer(int fingerId) const;
    /// Draws the string between two screen positions.
    void UpdatePullBack(engine::Vec2 startPosition, engine::Vec2 position);

    /// Hands a projectile the user's unit launched to the match display's archer
    /// panel (nothing outside a match display).
    static void TrackProjectile(engine::GameObject& projectile);

    static void Register(engine::TypeRegistry& registry);

private:
    /// One frame of a touch draw toward the finger at `position`.
    void DrawTowards(Archer& archer, engine::Vec2 position, float screenWidth);
    void MouseDraw(Archer& archer);
};

} // namespace game
