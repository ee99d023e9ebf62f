/*
 * Turns touches or the mouse into bow draws, aim and running for the selected archer. FrameStep
 * reads the input: on mobile it tracks one drawing finger and the joystick, elsewhere it hands
 * over to MouseDraw. Both paths set the archer's facing, targetAim and draw power, and release the
 * attack when the draw ends. PhysicsStep then moves the archer, using the joystick flag left by
 * FrameStep, and tidies the string, the nock and the arrow camera button. TrackProjectile supplies
 * the arrow that this button follows.
 */
#include "interface/ArcherControls.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "interface/Hud.h"
#include "interface/UserInterface.h"
#include "units/Archer.h"

namespace game {

namespace {

constexpr float RADIANS_TO_DEGREES = 57.29577951f;
constexpr float STRING_DEPTH = -5.0f;
constexpr float BUTTON_RETURN = 0.1f;
constexpr float KEY_RUN_FACTOR = 100.0f;

// Accepts null, and leaves an object alone when it is already in the wanted state, so it can be
// called every step.
void Show(engine::GameObject* object, bool shown) {
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

/// The selected unit when it is a living ARCHER (exactly: the elite archer has the
/// swordsman's panel).
Archer* SelectedArcher() {
    Unit* unit = UserInterface::Selected();
    if (!unit || unit->IsDead() || unit->type != UnitType::ARCHER) return nullptr;
    return dynamic_cast<Archer*>(unit);
}

/// Right of the joystick's share and below the top tenth.
bool InDrawRegion(engine::Vec2 screen, engine::Vec2 size) {
    // Both region tests are strict, so a touch exactly on the dividing line belongs to neither
    // side and no touch can be in both.
    return screen.x > ArcherControls::SCREEN_DIVIDE_RATIO * size.x && ArcherControls::DRAW_TOP_SHARE * size.y > screen.y;
}

bool InJoystickRegion(engine::Vec2 screen, engine::Vec2 size) {
    return screen.x < ArcherControls::SCREEN_DIVIDE_RATIO * size.x && screen.y < size.y / 2.0f;
}

/// The bow still follows through a shot (a relaxed draw keeps no power).
bool FollowsThroughShot(Archer& archer) {
    return archer.hasReleased && archer.drawPower >= Archer::MIN_RELEASE_POWER && archer.IsAttacking(false);
}

float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

/// Degrees of a direction, level at 0, clamped to straight up or down.
float AimOf(engine::Vec2 v) {
    // (1, 1) gives 45 degrees; (-1, 1) gives 135, clamped to 90. Callers therefore mirror the
    // vector to the right before asking.
    const engine::Vec2 n = v.Normalized();
    return std::clamp(std::atan2(n.y, n.x) * RADIANS_TO_DEGREES, -90.0f, 90.0f);
}

engine::Vec3 StringPoint(const engine::Camera& camera, engine::Vec2 screen) {
    engine::Vec3 p = camera.ScreenToWorldPoint({screen, 0});
    p.z = STRING_DEPTH;
    return p;
}

/// Puts an interface element's pivot on a screen point by its local offset.
void PlaceAt(engine::GameObject& object, engine::Vec2 screen) {
    // Moves by the difference of two points in the parent's space, which works whatever the
    // anchors are: target x 50 and pivot x 30 add 20 to the local x. If either conversion fails,
    // the element stays where it is.
    const auto* rect = object.GetComponent<engine::RectTransform>();
    const engine::RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    engine::Vec2 target, pivot;
    if (!parent || !parent->ScreenToLocalPoint(screen, target) ||
        !parent->ScreenToLocalPoint(rect->LocalToScreenPoint({0, 0}), pivot))
        return;
    engine::Transform& transform = object.GetTransform();
    const engine::Vec3 p = transform.LocalPosition();
    transform.SetLocalPosition({p.x + target.x - pivot.x, p.y + target.y - pivot.y, p.z});
}

} // namespace

void ArcherControls::Start() {
    Controls::Start();
    // The rest position is recorded before a draw can move the nock; PhysicsStep and OnDisable
    // bring it back there.
    if (attackButton) attackButtonOrigin = attackButton->GetTransform().LocalPosition();
    if (pullBackLine) Show(&pullBackLine->Owner(), false);
    Show(attackButton.Get(), false);
    arrowMouseDown = false;
    if (engine::Button* button = arrowCam.Get()) {
        button->onPointerDown.AddListener(this, [this](int) { OnPointerDown(); });
        button->onPointerUp.AddListener(this, [this](int) { OnPointerUp(); });
    }
}

// Clears any half-finished draw, so a panel shown again does not release an attack begun before it
// was hidden. The arrow button starts hidden, and PhysicsStep shows it once there is a projectile.
void ArcherControls::OnEnable() {
    ShowForPlatform();
    if (pullBackLine) Show(&pullBackLine->Owner(), false);
    arrowMouseDown = false;
    isABowDraw = false;
    isMouseDraw = false;
    if (engine::Button* button = arrowCam.Get()) {
        if (auto* image = button->Owner().GetComponent<engine::Image>()) image->SetEnabled(true);
        Show(&button->Owner(), false);
    }
}

void ArcherControls::OnDisable() {
    if (pullBackLine) Show(&pullBackLine->Owner(), false);
    if (attackButton) attackButton->GetTransform().SetLocalPosition(attackButtonOrigin);
}

void ArcherControls::OnPointerDown() { arrowMouseDown = true; }
void ArcherControls::OnPointerUp() { arrowMouseDown = false; }

engine::GameObject* ArcherControls::ArrowToFollow() const {
    engine::GameObject* projectile = arrow.Get();
    if (!projectile || !arrowMouseDown) return nullptr;
    // Held means held now: a button hidden or taken from its pointer follows no more.
    const engine::Button* button = arrowCam.Get();
    if (button && (!button->Owner().ActiveInHierarchy() || !button->IsPressed())) return nullptr;
    return projectile;
}

// True for the pointer that holds the draw, once the bow has enough power to fire or when the draw
// began while an earlier shot was still being followed through.
bool ArcherControls::IsShootingPointer(int fingerId) const {
    const Archer* archer = SelectedArcher();
    const bool drawing = (isABowDraw && drawFinger == fingerId) || (isMouseDraw && fingerId == engine::MOUSE_FINGER_ID);
    if (!archer || !drawing) return false;
    return drawFollowsShot || (!archer->hasReleased && archer->drawPower >= Archer::MIN_RELEASE_POWER);
}

// Hands the projectile to the HUD's archer panel; without a HUD or panel it is not tracked.
void ArcherControls::TrackProjectile(engine::GameObject& projectile) {
    if (ArcherControls* panel = Hud::instance ? Hud::instance->archerControls.Get() : nullptr)
        panel->arrow.Reset(&projectile);
}

void ArcherControls::UpdatePullBack(engine::Vec2 startPosition, engine::Vec2 position) {
    const engine::Camera* camera = engine::Camera::Main();
    if (engine::LineRenderer* line = pullBackLine.Get(); line && camera) {
        Show(&line->Owner(), true);
        line->SetPositionCount(2);
        line->SetPosition(0, StringPoint(*camera, startPosition));
        line->SetPosition(1, StringPoint(*camera, position));
    }
    // The nock under the finger.
    if (engine::GameObject* nock = attackButton.Get()) {
        Show(nock, true);
        PlaceAt(*nock, position);
    }
}

// --- Frame: the draw -----------------------------------------------------------------

void ArcherControls::FrameStep() {
    // While game time is stopped no input is read, so a draw in progress stays as it was.
    if (engine::Time::TimeScale() == 0.0f || !UserInterface::instance) return;
    Archer* archer = SelectedArcher();
    if (!archer) return;
    const engine::Vec2 size = engine::Canvas::ScreenSize();

    if (!engine::Application::IsMobilePlatform()) {
        MouseDraw(*archer);
        return;
    }

    // Recomputed each frame from the current touches; PhysicsStep runs the archer on mobile only
    // while it is set.
    isTouchingJoystick = false;
    bool drawing = false;
    const bool following = ArrowToFollow() != nullptr;
    for (const engine::Touch& touch : engine::Input::Touches()) {
        const bool inRegion = InDrawRegion(touch.position, size);
        // One finger owns the draw: while it lasts, another touch cannot start one, and only
        // drawFinger can continue it. No draw starts while the camera follows an arrow.
        if (touch.phase == engine::TouchPhase::BEGAN && inRegion && !following && !isABowDraw) {
            isABowDraw = true;
            drawFinger = touch.fingerId;
            drawFollowsShot = FollowsThroughShot(*archer);
            startDrawPosition = touch.position;
            drawing = true;
        } else if (isABowDraw && touch.fingerId == drawFinger && touch.phase != engine::TouchPhase::BEGAN &&
                   inRegion && !following) {
            DrawTowards(*archer, touch.position, size.x);
            drawing = true;
        }
        if (InJoystickRegion(touch.position, size)) {
            MoveJoystickTo(touch.position, touch.phase == engine::TouchPhase::BEGAN);
            isTouchingJoystick = true;
        }
    }
    // No touch carried the draw on this frame, because the finger is gone or has left the region,
    // so the arrow is loosed. While an arrow is being followed the release is held back.
    if (isABowDraw && !drawing && !following) {
        archer->ReleaseAttack();
        isABowDraw = false;
    }
    if (!isABowDraw && !drawing) archer->targetAim = 0.0f;
}

void ArcherControls::DrawTowards(Archer& archer, engine::Vec2 position, float screenWidth) {
    // A drag of (-30, -30), if longer than TURN_DRAG, faces right; v becomes (30, 30) and
    // targetAim is 45. The mirrored drag (30, -30) faces left, gives aim -45, and the sign flip
    // makes it 45 again. Pulling down therefore aims up on both sides.
    engine::Vec2 v = position - startDrawPosition;
    // The arrow flies away from the pull: a drag to the left faces the archer right.
    if (v.Length() > TURN_DRAG && v.x != 0.0f) archer.directionFacing = Sign(-v.x);
    const bool facingRight = archer.directionFacing == 1.0f;
    if (facingRight) v = -v;
    // Power grows linearly with the drag: half of FULL_DRAW_SHARE times the screen width gives
    // 0.5, and longer pulls stay at 1.
    const float power = std::clamp(v.Length() / (FULL_DRAW_SHARE * screenWidth), 0.0f, 1.0f);
    const float aim = AimOf(v);
    archer.targetAim = facingRight ? aim : -aim;
    archer.DrawBow(power);
    // The string is drawn on the HUD's current panel when that is an archer panel, otherwise on
    // this one.
    Controls* current = Hud::instance ? Hud::instance->currentControls : nullptr;
    auto* panel = dynamic_cast<ArcherControls*>(current);
    (panel ? panel : this)->UpdatePullBack(startDrawPosition, position);
}

void ArcherControls::MouseDraw(Archer& archer) {
    // Handled before everything else, so a release fires even without a camera. A press that began
    // over the interface left isMouseDraw false and fires nothing.
    if (engine::Input::GetMouseButtonUp(0)) {
        if (isMouseDraw) archer.ReleaseAttack();
        isMouseDraw = false;
        return;
    }
    if (engine::Input::GetMouseButtonDown(0)) {
        isMouseDraw = !UserInterface::IsOverInterface(engine::MOUSE_FINGER_ID, engine::Input::MousePosition());
        drawFollowsShot = FollowsThroughShot(archer);
    }
    const engine::Camera* camera = engine::Camera::Main();
    if (!engine::Input::GetMouseButton(0) || !isMouseDraw || !camera) {
        archer.targetAim = 0.0f;
        return;
    }
    archer.DrawBowGradually(1.0f);
    // This vector points from the archer to the cursor, not along a pull, so facing takes its sign
    // directly and the left side is the one mirrored: (-3, 3) faces left, becomes (3, -3), aim
    // -45, targetAim 45.
    engine::Vec2 v = camera->ScreenToWorldPoint({engine::Input::MousePosition(), 0}).XY() -
                     archer.Owner().GetTransform().Position().XY();
    // A cursor straight above or below keeps the old facing; Sign would return 0 there, which is
    // neither left nor right.
    if (v.x != 0.0f) archer.directionFacing = Sign(v.x);
    const bool facingRight = archer.directionFacing == 1.0f;
    if (!facingRight) v = -v;
    const float aim = AimOf(v);
    archer.targetAim = facingRight ? aim : -aim;
}

// --- Physics step --------------------------------------------------------------------

void ArcherControls::PhysicsStep() {
    Archer* archer = SelectedArcher();
    if (!archer) return;

    engine::GameObject* cameraButton = arrowCam ? &arrowCam->Owner() : nullptr;
    // An inactive projectile is forgotten after the button has been shown, so the button
    // disappears on the following step, when the held flag is cleared too.
    if (engine::GameObject* projectile = arrow.Get()) {
        Show(cameraButton, true);
        if (!projectile->ActiveInHierarchy()) arrow.Reset(nullptr);
    } else {
        Show(cameraButton, false);
        arrowMouseDown = false;
    }

    if (archer->hasReleased || !archer->IsAttacking(false)) {
        if (pullBackLine) Show(&pullBackLine->Owner(), false);
        if (engine::GameObject* nock = attackButton.Get()) {
            Show(nock, false);
            engine::Transform& t = nock->GetTransform();
            // Each step covers a tenth of what remains: 100 units away becomes 90, then 81. The
            // nock glides back while hidden, and the next draw places it under the finger again.
            t.SetLocalPosition(engine::math::Lerp(t.LocalPosition(), attackButtonOrigin, BUTTON_RETURN));
        }
    }

    const float power = archer->runPower;
    // Touch steering calls Run only while the joystick is held; the keyboard path calls it every
    // step. A key direction of (1, 0) with runPower 2 passes 200 for x.
    if (engine::Application::IsMobilePlatform()) {
        if (!isTouchingJoystick) return;
        const engine::Vec2 d = JoystickDirection();
        archer->Run(d.x * power, d.y * power, true);
        return;
    }
    const engine::Vec2 direction = KeyDirection();
    archer->Run(direction.x * KEY_RUN_FACTOR * power, direction.y * KEY_RUN_FACTOR * power, true);
}

// The draw state, the tracked arrow and the nock's rest position are not registered here, since
// they are set at run time.
void ArcherControls::Register(engine::TypeRegistry& registry) {
    registry.Add<ArcherControls>("ArcherControls")
        .Base<Controls>()
        .Field("pullBackLine", &ArcherControls::pullBackLine, "the drawn string (two points)")
        .Field("arrowCam", &ArcherControls::arrowCam, "held: the camera follows the last projectile");
}

} // namespace game
