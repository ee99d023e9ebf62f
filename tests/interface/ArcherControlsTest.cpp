/*
 * Drives the player's bow controls with injected finger and mouse events on a running stage. The
 * fixture puts a selected archer on the field, and its gesture helpers inject an event and then
 * run frames so that the controls can act on it. Results are read from two sides: the panel tells
 * whether a draw is on and which arrow was shot, the archer tells its facing, aim and draw power.
 * The platform has to be set before the stage starts, since it decides between touch and mouse
 * control. A derived fixture plays one scenario with both kinds of pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "interface/ArcherControls.h"
#include "interface/DirectControlFixture.h"
#include "interface/Hud.h"
#include "interface/UserInterface.h"
#include "units/Archer.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using game::Archer;
using game::ArcherControls;
using game::UnitType;

class ArcherControlsTest : public directcontrol::DirectControlFixture {
protected:
    Archer& DriveArcher(bool touch, float facing = 1.0f) {
        // The platform is chosen before Start(), as in the tests that call Start() themselves, so
        // the stage comes up with the right controls.
        engine::Application::SetMobilePlatform(touch);
        Start();
        return NewArcher(facing);
    }
    /// A fresh archer of the user's side, selected (the last one goes back behind).
    Archer& NewArcher(float facing = 1.0f) {
        // The first call finds nothing selected and skips this. Later calls deselect the old
        // archer and hold it far behind the new one's place, with two frames to settle, so that
        // each case starts with an undrawn bow.
        if (game::Unit* last = Selected()) {
            game::UserInterface::instance->DeselectUnit();
            Hold(*last, Spot(-30));
            RunFrames(2);
        }
        auto& archer = static_cast<Archer&>(Friendly(UnitType::ARCHER, Spot(-3), true));
        Select(archer);
        archer.directionFacing = facing;
        return archer;
    }
    static ArcherControls& Panel() { return *TheHud().archerControls.Get(); }
    static Vec2 Screen() { return engine::Canvas::ScreenSize(); }
    /// A screen point by shares of the screen.
    static Vec2 At(float x, float y) { return {x * Screen().x, y * Screen().y}; }
    /// Finger down at `from`, moved to `to` and held there for `frames`.
    void Pull(Vec2 from, Vec2 to, int frames = 20, int finger = 0) {
        // The press gets a frame of its own before the move, so the draw starts at `from` and not
        // at `to`. The finger is still down on return; the caller ends the gesture with Lift() for
        // the same finger.
        input->InjectFingerDown(finger, from);
        RunFrames(1);
        input->InjectFingerMove(finger, to);
        RunFrames(frames);
    }
    void Lift(Vec2 at, int finger = 0) {
        input->InjectFingerUp(finger, at);
        RunFrames(2);
    }
};

TEST_F(ArcherControlsTest, ADrawStartsOnlyRightOfTheJoystickAndBelowTheTopTenth) {
    DriveArcher(true);
    struct Case {
        Vec2 at;
        bool draws;
        bool joystick;
    };
    // With y counted from the bottom, 0.30 of the width falls to the joystick, 0.40 starts a draw,
    // and 0.95 of the height lies in the top tenth, where neither reacts.
    for (const Case c : {Case{At(0.30f, 0.3f), false, true}, Case{At(0.40f, 0.3f), true, false},
                         Case{At(0.70f, 0.95f), false, false}}) {
        input->InjectFingerDown(0, c.at);
        RunFrames(1);
        EXPECT_EQ(Panel().isABowDraw, c.draws) << c.at.x << "," << c.at.y;
        EXPECT_EQ(Panel().isTouchingJoystick, c.joystick) << c.at.x << "," << c.at.y;
        // The finger is lifted and a second passes before the next case, so no press or draw
        // carries over.
        Lift(c.at);
        RunFrames(60);
    }
}

TEST_F(ArcherControlsTest, TheDragTurnsAimsAndSetsThePower) {
    // It starts out facing left, so that the turn to the right can be seen.
    Archer& archer = DriveArcher(true, -1.0f);
    const Vec2 start = At(0.8f, 0.4f);
    Pull(start, start + Vec2{-5, 0}, 2);
    EXPECT_EQ(archer.directionFacing, -1.0f) << "5 px turns nothing";
    // The turning threshold lies between the 5 px above and these 20 px. The arrow flies opposite
    // to the drag, so a pull to the left turns the archer right.
    input->InjectFingerMove(0, start + Vec2{-20, 0});
    RunFrames(2);
    EXPECT_EQ(archer.directionFacing, 1.0f) << "pulled left: it faces right";
    EXPECT_NEAR(archer.targetAim, 0.0f, 0.5f) << "and aims level to the right";

    // Straight down below the start: the arrow goes straight up, clamped at 90.
    input->InjectFingerMove(0, start + Vec2{0, -150});
    RunFrames(2);
    EXPECT_NEAR(archer.targetAim, 90.0f, 0.01f);
    EXPECT_TRUE(Panel().pullBackLine->Owner().ActiveSelf()) << "the string shows";

    // A fifth of the screen is a full draw.
    input->InjectFingerMove(0, start - Vec2{0.25f * Screen().x, 0});
    // The pull, a quarter of the width, is beyond the full draw, but the power builds up over
    // frames, so the bow needs time to reach it.
    RunFrames(40);
    EXPECT_GT(archer.drawPower, 0.95f);
    Lift(start - Vec2{0.25f * Screen().x, 0});
    EXPECT_TRUE(archer.hasReleased) << "lifting shoots";
    EXPECT_EQ(Panel().isABowDraw, false);
    EXPECT_EQ(archer.targetAim, 0.0f) << "level again";
}

TEST_F(ArcherControlsTest, ReleasingShootsOnlyWithEnoughDrawPower) {
    struct Case {
        // A full draw is 0.2, so 0.1 is half of one and 0.02 a tenth; the least power that shoots
        // lies between them.
        float share; ///< the drag's length as a share of the screen width
        bool shoots;
    };
    engine::Application::SetMobilePlatform(true);
    Start();
    for (const Case c : {Case{0.1f, true}, Case{0.02f, false}}) {
        NewArcher();
        // The panel keeps its reference to the last arrow. Left in place, the arrow of the first
        // case would make the second look like a shot.
        Panel().arrow.Reset(nullptr);
        const Vec2 start = At(0.7f, 0.4f);
        const Vec2 end = start - Vec2{c.share * Screen().x, 0};
        Pull(start, end, 40);
        Lift(end);
        RunFrames(30);
        EXPECT_EQ(Panel().arrow.Get() != nullptr, c.shoots) << c.share << " of the width";
    }
}

TEST_F(ArcherControlsTest, TheDrawBelongsToTheFingerThatStartedIt) {
    Archer& archer = DriveArcher(true);
    const Vec2 start = At(0.7f, 0.4f);
    Pull(start, start - Vec2{120, 0}, 10, 0);
    const float aim = archer.targetAim;
    // A second finger lands in the drawing region and moves about.
    input->InjectFingerDown(1, At(0.5f, 0.7f));
    RunFrames(1);
    input->InjectFingerMove(1, At(0.9f, 0.2f));
    RunFrames(3);
    // Had the second finger taken over or restarted the draw, the start would now be its own
    // landing point.
    EXPECT_EQ(Panel().startDrawPosition, start);
    EXPECT_NEAR(archer.targetAim, aim, 0.01f);
    EXPECT_TRUE(Panel().isABowDraw);
    // The drawing finger leaves; the other stays down: the bow is let go.
    Lift(start - Vec2{120, 0}, 0);
    EXPECT_FALSE(Panel().isABowDraw);
    EXPECT_TRUE(archer.hasReleased);
    // The second finger is lifted where it was last moved to, so none stays down at the end.
    Lift(At(0.9f, 0.2f), 1);
}

TEST_F(ArcherControlsTest, TheMouseDrawsTowardThePointerButNotFromAPressOnTheInterface) {
    Archer& archer = DriveArcher(false);
    const Vec3 at = archer.Owner().GetTransform().Position();
    // Equal offsets of 2 to the left and 2 up give an angle of 45 degrees. The aim is measured
    // from the way the archer faces, so facing left it reads 45 and not 135.
    const Vec2 left = ScreenOf(Vec3{at.x - 2.0f, at.y + 2.0f, 0});
    // A press on an interface element does not draw, so a covered point would fail the checks
    // below for the wrong reason.
    ASSERT_FALSE(game::UserInterface::IsOverInterface(engine::MOUSE_FINGER_ID, left)) << "a clear spot of the field";
    input->InjectMouseMove(left);
    input->InjectMouseDown(0, left);
    RunFrames(30);
    EXPECT_EQ(archer.directionFacing, -1.0f) << "faces the pointer";
    EXPECT_NEAR(archer.targetAim, 45.0f, 1.0f) << "aims at it: up, toward the way it faces";
    EXPECT_TRUE(archer.IsAttacking(false));
    input->InjectMouseUp(0, left);
    RunFrames(30);
    EXPECT_NE(Panel().arrow.Get(), nullptr) << "releasing shoots";
    // Two seconds let the shot finish, so the attack check after the button press cannot pick up
    // the earlier one.
    RunFrames(120);

    // A press on a build button is the button's, not the bow's.
    engine::GameObject* button = TheHud().unitBuildButtons[0].Get();
    ASSERT_TRUE(button && button->ActiveInHierarchy());
    // The arrow of the first shot is cleared, so that a null at the end means the button press
    // shot nothing.
    Panel().arrow.Reset(nullptr);
    const Vec2 on = CenterOf(*button);
    input->InjectMouseMove(on);
    input->InjectMouseDown(0, on);
    RunFrames(20);
    EXPECT_FALSE(archer.IsAttacking(false));
    input->InjectMouseUp(0, on);
    RunFrames(30);
    EXPECT_EQ(Panel().arrow.Get(), nullptr);
}

TEST_F(ArcherControlsTest, TheArrowCameraFollowsOnlyWhileHeldAndBlocksNewDraws) {
    Archer& archer = DriveArcher(true);
    // Wide bounds leave the camera room to go after the arrow instead of stopping at the edge of
    // the stage.
    game::Game::instance->cameraBounds.size = {200, 0, 0};
    const Vec2 start = At(0.7f, 0.4f);
    // Both offsets use the screen width, so the slope is the same on any screen: 0.1 over 0.2 aims
    // about 27 degrees up. The length, about 0.22 of the width, is just over a full draw.
    const Vec2 pulled = start - Vec2{0.2f * Screen().x, 0.1f * Screen().x}; // back and down: up and away
    Pull(start, pulled, 40);
    Lift(pulled);
    RunFrames(10);
    engine::GameObject* arrow = Panel().arrow.Get();
    ASSERT_NE(arrow, nullptr);
    engine::GameObject& cameraButton = Panel().arrowCam->Owner();
    EXPECT_TRUE(cameraButton.ActiveInHierarchy()) << "the arrow camera shows after a shot";
    EXPECT_EQ(Panel().ArrowToFollow(), nullptr) << "not held";

    const Vec2 on = CenterOf(cameraButton);
    input->InjectFingerDown(0, on);
    RunFrames(60);
    EXPECT_EQ(Panel().ArrowToFollow(), arrow);
    const float cameraX = Camera().Owner().GetTransform().Position().x;
    const float arrowX = arrow->GetTransform().Position().x;
    const float archerView = archer.Owner().GetTransform().Position().x + 2.2f;
    // The two candidate positions must be well apart for the comparison below to mean anything.
    // With the archer's view at 0 and the arrow at 10, the camera has to be past 5 to count as
    // following.
    ASSERT_GT(arrowX, archerView + 3.0f) << "the arrow flew off";
    EXPECT_LT(std::fabs(cameraX - arrowX), std::fabs(cameraX - archerView)) << "the camera goes after the arrow";
    // Meanwhile no draw starts.
    input->InjectFingerDown(1, At(0.6f, 0.5f));
    // The second finger is in the drawing region and would start a draw on its own; only the held
    // camera button prevents it.
    RunFrames(3);
    EXPECT_FALSE(Panel().isABowDraw);
    input->InjectFingerUp(1, At(0.6f, 0.5f));
    input->InjectFingerUp(0, on);
    RunFrames(2);
    EXPECT_EQ(Panel().ArrowToFollow(), nullptr) << "let go: no more following";

    arrow->SetActive(false); // back to its pool
    // The panel is not told about the arrow; within these frames it has to notice that it is
    // inactive, drop its reference and hide the button.
    RunFrames(3);
    EXPECT_FALSE(cameraButton.ActiveSelf()) << "the button goes once the arrow is back";
    EXPECT_EQ(Panel().arrow.Get(), nullptr);
}

/// With a finger (true) or the mouse (false).
class ArcherShotsTest : public ArcherControlsTest, public ::testing::WithParamInterface<bool> {
protected:
    /// One shot through the player's pointer: drawn for `frames`, then let go.
    void Shoot(Vec2 at, int frames) {
        // The two pointers draw differently: a finger has to drag a fifth of the width for a full
        // draw, while the mouse stays where it was pressed and just holds.
        if (GetParam()) {
            Pull(at, at - Vec2{0.2f * Screen().x, 0}, frames);
            Lift(at - Vec2{0.2f * Screen().x, 0});
        } else {
            input->InjectMouseMove(at);
            input->InjectMouseDown(0, at);
            RunFrames(frames);
            input->InjectMouseUp(0, at);
            RunFrames(2);
        }
    }
    void Tap(Vec2 at) {
        if (GetParam()) FingerTap(at);
        else MouseClick(at);
    }
};

TEST_P(ArcherShotsTest, QuickShotsAndTheSelectingPressNeverHandTheArcherBackButADoubleTapDoes) {
    engine::Application::SetMobilePlatform(GetParam());
    Start();
    // Unlike in the other tests the archer is not selected by code, because the press that selects
    // it is part of what is tested.
    auto& archer = static_cast<Archer&>(Friendly(UnitType::ARCHER, Spot(-3)));
    // With the other units gone, a tap on the ground cannot select one of them instead.
    ClearFriendlyUnitsExcept({&archer});
    RunFrames(1);
    Tap(ScreenOf(archer));
    ASSERT_EQ(Selected(), &archer) << "taken by the player's own pointer";
    RunFrames(1);
    const Vec2 ground = At(0.75f, 0.45f);
    ASSERT_FALSE(game::UserInterface::IsOverInterface(engine::MOUSE_FINGER_ID, ground));

    // Shots in quick succession: every release comes well within a double tap's time
    // of the one before (and of the press that took the archer).
    int shots = 0;
    // A finger shot takes 1 + 12 + 2 = 15 frames, a quarter of a second, and a mouse shot 14, so
    // the releases follow each other as closely as quick taps.
    for (int i = 0; i < 4; ++i) {
        Shoot(ground, 12);
        // Only releases with enough power count. Without this tally the loop would also pass if no
        // arrow had ever left the bow.
        if (archer.hasReleased && archer.drawPower >= Archer::MIN_RELEASE_POWER) ++shots;
        ASSERT_EQ(Selected(), &archer) << "shot " << i;
    }
    EXPECT_GE(shots, 2) << "the arrows flew";

    // The pause separates the last release from the next tap, which then counts as the first of a
    // pair.
    RunGameSeconds(1.0);
    Tap(ground);
    EXPECT_EQ(Selected(), &archer) << "one tap keeps it";
    Tap(ground);
    EXPECT_EQ(Selected(), nullptr) << "a real double tap on empty ground releases it";
}

INSTANTIATE_TEST_SUITE_P(FingerOrMouse, ArcherShotsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Finger" : "Mouse"; });

} // namespace
