/*
 * Drives the selected unit from two steps that share state. PhysicsStep copies the buttons'
 * animator states into the two flags and runs the unit, by keys or by the knob's offset; on the
 * desktop it also triggers the actions. On touch screens FrameStep performs the actions from those
 * flags, moves the knob under the finger and records which sector it points into, and IsFireBall
 * later turns two such records into a gesture. Knob offsets are measured from the rest position of
 * the panel that Hud holds as current, so that panel's Start must have run first.
 */
#include "interface/Controls.h"

#include <cmath>
#include <vector>

#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "interface/Hud.h"
#include "interface/UserInterface.h"
#include "progress/AchievementsData.h"
#include "units/Miner.h"
#include "units/MinerAi.h"
#include "units/Rivorezura.h"
#include "units/Veveroro.h"
#include "units/Vuvivazu.h"

namespace game {

namespace {

// The bounds are exclusive: the sector at -45 covers angles between -60 and -30. An angle of -20
// lies in no sector and records nothing.
constexpr float SECTOR_HALF_WIDTH = 15.0f; ///< degrees either side of a sector's direction
constexpr float KEY_RUN_FACTOR = 100.0f;   ///< the unit clamps each axis to its run power
constexpr float RADIANS_TO_DEGREES = 57.29577951f;

bool IsSpearman(UnitType kind) { return kind == UnitType::VUVIVAZU || kind == UnitType::VUVIVAZU_VAROZID; }

bool HasNoGuard(UnitType kind) {
    return kind == UnitType::GIANT || kind == UnitType::GIANT_LEADER || kind == UnitType::DIZIV;
}

void Show(engine::GameObject* object, bool shown) {
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

/// The current panel's rest position of the knob (this panel's when the HUD has none).
engine::Vec3 OriginOf(const Controls& panel) {
    const Controls* current = Hud::instance ? Hud::instance->currentControls : nullptr;
    return (current ? current : &panel)->joystickOrigin;
}

/// The mine the miner's behaviour holds a spot at, or null.
Mine* CurrentMineOf(Unit& unit) {
    // A unit without a behaviour, or with one of another type, makes the cast answer null, so
    // callers need no check of their own.
    auto* ai = dynamic_cast<MinerAi*>(unit.ai.get());
    return ai ? ai->currentMine.Get() : nullptr;
}

/// Whether the unit may be run: at or in front of its own side's wall.
bool InFrontOfOwnWall(const Unit& unit) {
    const Team* team = unit.team;
    if (!team || !team->wall) return true;
    // Multiplying both sides by the direction lets one comparison serve both teams. With direction
    // -1 and the wall at x 40, a unit at 35 gives -35 >= -40 and may run, while one at 45 gives
    // -45 and may not.
    const auto d = static_cast<float>(team->direction);
    return unit.Owner().GetTransform().Position().x * d >= team->wall->GetTransform().Position().x * d;
}

// Shortens without turning: (3, 4) with limit 1 becomes (0.6, 0.8). A zero vector never reaches
// the division as long as the limit is not negative.
engine::Vec2 ClampLength(engine::Vec2 v, float length) {
    const float l = v.Length();
    return l > length ? v * (length / l) : v;
}

void SetFill(engine::Image* image, float amount) {
    if (image) image->fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

// Asks first because jumps and throws come here on each success, while the unlocking is wanted
// once.
void Unlock(AchievementsData::AchievementType achievement) {
    if (!AchievementsData::IsUnlocked(AchievementsData::TypeName(achievement))) AchievementsData::Unlock(achievement);
}

/// The jump starts when the unit allows it; the achievement goes with a jump that began.
void Jump(Rivorezura& swordsman) {
    // A start is recognised by the time stamp changing, so a call that leaves lastJumpAttack alone
    // earns nothing.
    const float before = swordsman.lastJumpAttack;
    swordsman.JumpAttack();
    if (swordsman.lastJumpAttack != before) Unlock(AchievementsData::AchievementType::SWORD_JUMP);
}

void Throw(Vuvivazu& spearman) {
    if (spearman.ThrowSpear()) Unlock(AchievementsData::AchievementType::THROW_A_SPEAR);
}

} // namespace

engine::Vec2 Controls::KeyDirection() {
    engine::Vec2 direction{0, 0};
    if (engine::Input::GetKey(engine::KeyCode::D)) direction.x = 1;
    if (engine::Input::GetKey(engine::KeyCode::A)) direction.x = -1;
    if (engine::Input::GetKey(engine::KeyCode::W)) direction.y = 1;
    if (engine::Input::GetKey(engine::KeyCode::S)) direction.y = -1;
    // Two keys give a diagonal of length 1: D with W answers about (0.71, 0.71).
    return direction.Normalized();
}

bool Controls::InLowerLeftQuarter(engine::Vec2 screen) {
    const engine::Vec2 size = engine::Canvas::ScreenSize();
    // Both comparisons are strict: on a screen 1281 pixels wide the half is 640, and a touch at x
    // 640 is already outside.
    return screen.x < std::floor(size.x / 2.0f) && screen.y < std::floor(size.y / 2.0f);
}

void Controls::Start() {
    // Must be taken before a touch moves the knob, since each later offset is measured from it.
    // Without a joystick the origin stays zero.
    if (joystick) joystickOrigin = joystick->GetTransform().LocalPosition();
    joystickCurrentTouchOrigin = joystickOrigin;
}

void Controls::OnEnable() {
    // Flags left over from an earlier showing would otherwise let FrameStep act before the next
    // PhysicsStep reads the buttons.
    primaryButtonIsDown = false;
    secondaryButtonIsDown = false;
    ShowForPlatform();
    // Comes after the platform's widgets, so a guard button that is also listed there ends up as
    // the unit's kind demands. With no unit selected it is left alone.
    if (Unit* unit = UserInterface::Selected()) Show(blockButton.Get(), !HasNoGuard(unit->type));
}

void Controls::ShowForPlatform() {
    const bool touch = engine::Application::IsMobilePlatform();
    for (auto& widget : touchOnly) Show(widget.Get(), touch);
    for (auto& widget : keysOnly) Show(widget.Get(), !touch);
}

void Controls::ReadButtons(const Unit& unit) {
    const bool attack = IsHeld(attackButton.Get());
    const bool block = IsHeld(blockButton.Get());
    // The miner's big button mines; its guard button strikes.
    const bool miner = unit.type == UnitType::MINER;
    // Swapping here keeps the later code uniform: primary leads to Attack for each kind, and a
    // miner's held attack button arrives as secondary, where FrameStep mines.
    primaryButtonIsDown = miner ? block : attack;
    secondaryButtonIsDown = miner ? attack : block;
}

engine::Vec2 Controls::JoystickDirection() const {
    if (!joystick) return {0, 0};
    const engine::Vec3 d = joystick->GetTransform().LocalPosition() - OriginOf(*this);
    // The limit is one local unit, not the knob's radius, so nearly every push means full speed:
    // an offset of (30, 40) answers (0.6, 0.8), and only offsets shorter than 1 run slower.
    return ClampLength(d.XY(), 1.0f);
}

void Controls::PhysicsStep() {
    Unit* unit = UserInterface::Selected();
    if (!unit || unit->IsDead()) return;
    // Read before the platform branch because FrameStep depends on these flags on touch screens;
    // they are as fresh as the latest physics step.
    ReadButtons(*unit);
    const float power = unit->runPower;

    if (engine::Application::IsMobilePlatform()) {
        // Without a finger in the joystick's quarter no Run call is made at all, whatever offset
        // the knob still has.
        if (!isTouchingJoystick) return;
        const engine::Vec2 d = JoystickDirection();
        if (InFrontOfOwnWall(*unit)) unit->Run(d.x * power, d.y * power, true);
        return;
    }

    const engine::Vec2 direction = KeyDirection();
    const UnitType kind = unit->type;
    // GetKey reports a held key, so the action is requested again on each physics step and the
    // unit decides whether it can act. For a miner Q strikes and Space mines, matching the swapped
    // buttons.
    if (engine::Input::GetKey(engine::KeyCode::Q)) {
        if (kind == UnitType::VEVERORO) {
            if (auto* mage = dynamic_cast<Veveroro*>(unit)) mage->CastSummon();
        } else if (kind == UnitType::MINER) {
            unit->Attack();
        } else {
            unit->Block();
        }
    }
    if (engine::Input::GetKey(engine::KeyCode::SPACE)) {
        if (kind == UnitType::MINER) MineOrElse(*unit, false);
        else unit->Attack();
    }
    // The key stands in for the joystick gesture, so IsFireBall is not asked; other kinds ignore
    // it.
    if (engine::Input::GetKey(engine::KeyCode::F)) {
        if (kind == UnitType::RIVOREZURA) {
            if (auto* swordsman = dynamic_cast<Rivorezura*>(unit)) Jump(*swordsman);
        } else if (IsSpearman(kind)) {
            if (auto* spearman = dynamic_cast<Vuvivazu*>(unit)) Throw(*spearman);
        }
    }
    // With run power 2, D and W together ask for about 141 on each axis; after the unit's clamp a
    // diagonal therefore gets the full 2 on both. With no key held the call still goes out, with
    // zeros.
    if (InFrontOfOwnWall(*unit))
        unit->Run(direction.x * KEY_RUN_FACTOR * power, direction.y * KEY_RUN_FACTOR * power, true);
}

void Controls::MineOrElse(Unit& unit, bool blockOtherwise) {
    auto* miner = dynamic_cast<Miner*>(&unit);
    // Null when the unit is no Miner or its behaviour holds no mine; both cases take the fallback.
    // Space falls back to a strike, the touch button to a block.
    Mine* mine = miner ? CurrentMineOf(unit) : nullptr;
    if (mine) miner->MineGold(mine);
    else if (blockOtherwise) unit.Block();
    else unit.Attack();
}

void Controls::FrameStep() {
    // A time scale of zero means the game is paused; leaving here keeps touches from moving the
    // knob or queuing actions meanwhile.
    if (engine::Time::TimeScale() == 0.0f || !UserInterface::instance) return;
    Unit* unit = UserInterface::Selected();
    if (!unit || unit->IsDead() || !Hud::instance || !Hud::instance->currentControls) return;
    const UnitType kind = unit->type;

    // Done before the platform check because the fills are shown with keys as well. A cooldown
    // value of 0.25 gives a fill of 0.75.
    if (kind == UnitType::VEVERORO)
        if (auto* mage = dynamic_cast<Veveroro*>(unit)) {
            SetFill(primaryCooldown.Get(), 1.0f - mage->StunCooldown());
            SetFill(secondaryCooldown.Get(), 1.0f - mage->SummonCooldown());
        }
    if (!engine::Application::IsMobilePlatform()) return;

    // Cleared each frame and set again by a touch in the quarter, so lifting the finger ends the
    // running in PhysicsStep.
    isTouchingJoystick = false;
    for (const engine::Touch& touch : engine::Input::Touches()) {
        // The kind is tested first because IsFireBall uses up the gesture when it answers true.
        // The check precedes this touch's knob movement, so a gesture completed below is noticed
        // with the next touch or frame.
        if (IsSpearman(kind) && IsFireBall()) {
            if (auto* spearman = dynamic_cast<Vuvivazu*>(unit)) Throw(*spearman);
        }
        if (kind == UnitType::RIVOREZURA && IsFireBall()) {
            if (auto* swordsman = dynamic_cast<Rivorezura*>(unit)) Jump(*swordsman);
        }
        // Primary wins when both buttons are held. The actions sit inside the touch loop, so they
        // need at least one finger on the screen.
        if (primaryButtonIsDown) {
            unit->Attack();
        } else if (secondaryButtonIsDown) {
            if (kind == UnitType::MINER) MineOrElse(*unit, true);
            else if (kind == UnitType::VEVERORO) {
                if (auto* mage = dynamic_cast<Veveroro*>(unit)) mage->CastSummon();
            } else {
                unit->Block();
            }
        }
        if (InLowerLeftQuarter(touch.position)) {
            // The offset comes back unclamped, which does not matter for the gestures because only
            // its angle is used.
            const engine::Vec3 d = MoveJoystickTo(touch.position, touch.phase == engine::TouchPhase::BEGAN);
            DetectJoystickPositions(d);
            isTouchingJoystick = true;
        }
    }
}

void Controls::PrimaryButton(bool) {}
void Controls::SecondaryButton(bool) {}

bool Controls::IsFireBall() {
    if (!primaryButtonIsDown) return false;
    const double now = engine::Time::time();
    // The right stamp must be the later one, and the age counts from the down-right stamp until
    // now. Down-right at 10.0 and right at 10.3 fire at 10.6, but no longer at 10.8.
    if (lastJoystickDownRightTime < lastJoystickRightTime && now - lastJoystickDownRightTime < GESTURE_WINDOW) {
        // With both stamps at zero the strict comparison above fails, so one sweep fires once.
        lastJoystickDownRightTime = 0;
        lastJoystickRightTime = 0;
        return true;
    }
    // The mirrored sweep, from down-left to left, works the same way with its own pair of stamps.
    if (lastJoystickDownLeftTime < lastJoystickLeftTime && now - lastJoystickDownLeftTime < GESTURE_WINDOW) {
        lastJoystickDownLeftTime = 0;
        lastJoystickLeftTime = 0;
        return true;
    }
    return false;
}

void Controls::DetectJoystickPositions(engine::Vec3 dir) {
    // atan2 answers -180 to 180 degrees, so pointing left can appear at either end; that is why
    // the left sector is tested against both.
    const float theta = std::atan2(dir.y, dir.x) * RADIANS_TO_DEGREES;
    const double now = engine::Time::time();
    const auto near = [theta](float direction) { return std::fabs(theta - direction) < SECTOR_HALF_WIDTH; };
    // The first sector that matches decides; the gaps in the list are on purpose:
    // "down" and the two upward sectors record nothing, and because the sector at
    // 15 degrees comes first "right" is recorded only just below the horizontal.
    if (near(-90)) return;
    // A sweep through -90, -45 and -10 degrees records nothing, then down-right, then right, the
    // order IsFireBall wants. At 5 degrees the sector around 15 matches first and nothing is
    // recorded. A knob resting in a sector renews its stamp with each touch handled.
    if (near(-45)) lastJoystickDownRightTime = now;
    else if (near(-135)) lastJoystickDownLeftTime = now;
    else if (near(-180) || near(180)) lastJoystickLeftTime = now;
    else if (near(15) || near(45)) return;
    else if (near(0)) lastJoystickRightTime = now;
}

bool Controls::IsHeld(const engine::GameObject* button) {
    // A hidden button counts as released even if its animator was last in the pressed state.
    if (!button || !button->ActiveInHierarchy()) return false;
    const auto* animator = button->GetComponent<engine::Animator>();
    return animator && animator->IsInState(PRESSED_STATE);
}

engine::Vec3 Controls::MoveJoystickTo(engine::Vec2 screenPosition, bool firstFrame) {
    if (firstFrame) joystickCurrentTouchOrigin = {screenPosition, 0};
    if (!joystick) return {};
    engine::Transform& knob = joystick->GetTransform();
    const auto* knobRect = joystick->GetComponent<engine::RectTransform>();
    const engine::RectTransform* area = knobRect ? knobRect->ParentRect() : nullptr;
    engine::Vec2 finger, pivot;
    // Finger and pivot are both converted into the parent area's space so that they can be
    // subtracted. A non-null area implies a non-null knobRect, which makes its use in the second
    // conversion valid.
    if (!area || !area->ScreenToLocalPoint(screenPosition, finger) ||
        !area->ScreenToLocalPoint(knobRect->LocalToScreenPoint({0, 0}), pivot))
        return {};
    // The knob's pivot sits at its anchored place plus its local offset: move the offset.
    const engine::Vec3 current = knob.LocalPosition();
    // Without this subtraction the knob's present offset would be counted again. Pivot 120 with
    // offset 20 gives base 100; a finger at 190 with origin 0 then gives 90, held at 75.
    const engine::Vec2 base = pivot - current.XY();
    const engine::Vec3 origin = OriginOf(*this);
    const engine::Vec2 d = finger - base - origin.XY();
    const engine::Vec2 held = ClampLength(d, JOYSTICK_RADIUS);
    knob.SetLocalPosition({origin.x + held.x, origin.y + held.y, origin.z});
    return {d, 0};
}

void Controls::Register(engine::TypeRegistry& registry) {
    // Only the widgets are registered; flags, stamps and origins are runtime state.
    registry.Add<Controls>("Controls")
        .Field("joystick", &Controls::joystick, "the joystick knob, child of the joystick's area")
        .Field("attackButton", &Controls::attackButton, "held while its animator is in \"Pressed\"")
        .Field("blockButton", &Controls::blockButton, "held while its animator is in \"Pressed\"")
        .Field("primaryCooldown", &Controls::primaryCooldown, "fill over the attack button (the mage's stun)")
        .Field("secondaryCooldown", &Controls::secondaryCooldown, "fill over the block button (the mage's summon)")
        .Field("touchOnly", &Controls::touchOnly, "shown only on touch screens (the joystick)")
        .Field("keysOnly", &Controls::keysOnly, "shown only where keys drive the unit (the key hints)");
}

} // namespace game
